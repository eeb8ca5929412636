/*
 * Lays out the recovery code sheet on an A4 printer. The output goes either into the PDF at
 * pdfPath without a dialog or to a printer chosen in the system print dialog. The text is drawn as
 * stacked word-wrapped lines from the top of the page, and each line advances a running y by its
 * measured height plus a gap.
 */
#include "app/auth_recovery_printer.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

RecoveryCodePrinter::RecoveryCodePrinter(QObject *parent)
    : QObject(parent)
{
}

void RecoveryCodePrinter::setPdfPath(const QString &path)
{
    if (path == m_pdfPath)
        return;
    m_pdfPath = path;
    emit pdfPathChanged();
}

QString RecoveryCodePrinter::print(const QString &code, const QString &name, const QString &email)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Korvena – kod odzyskiwania"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!m_pdfPath.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdfPath);
    } else {
        // The print dialog is a widget and needs a QApplication; under a QCoreApplication or
        // QGuiApplication an error message is returned instead.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return QStringLiteral("Błąd drukowania: okno drukowania wymaga QApplication");
        QPrintDialog dialog(&printer);
        // A cancelled dialog returns an empty string, the same as success, so the caller shows no
        // error.
        if (dialog.exec() != QDialog::Accepted)
            return {};
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("Błąd drukowania: nie można rozpocząć wydruku");
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal dpi = printer.resolution();
    // Converts typographic points to device pixels; at 1200 dpi, 36 pt is 36 * 1200 / 72 = 600
    // pixels, the margin used at the top and on each side.
    const auto points = [dpi](qreal pt) { return pt * dpi / 72.0; };
    qreal y = page.top() + points(36);
    const auto line = [&](const QString &text, qreal size, bool bold, qreal gapAfter) {
        QFont font(QStringLiteral("Roboto"));
        font.setPointSizeF(size);
        font.setBold(bold);
        painter.setFont(font);
        const QRectF box(page.left() + points(36), y, page.width() - points(72), page.height());
        // boundingRect measures the text with the same box and wrap flag as drawText, so y moves
        // past exactly the lines drawn.
        const QRectF used = painter.boundingRect(box, Qt::TextWordWrap, text);
        painter.drawText(box, Qt::TextWordWrap, text);
        y += used.height() + points(gapAfter);
    };
    line(QStringLiteral("Korvena – kod odzyskiwania diagnoz"), 18, true, 12);
    line(QStringLiteral("Konto: %1 (%2)").arg(name, email), 11, false, 4);
    line(QStringLiteral("Wydrukowano: %1")
             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
        11, false, 24);
    line(code, 22, true, 24);
    line(QStringLiteral("Ten kod otwiera wszystkie diagnozy tego komputera, gdy nikt nie pamięta hasła. "
                        "Przechowuj go w zamkniętym miejscu, z dala od komputera, i nie pokazuj nikomu."),
        11, false, 0);
    painter.end();
    return {};
}
