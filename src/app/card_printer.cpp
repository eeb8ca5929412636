/*
 * Prints the diagnostic card through a print dialog that tests can replace with a runner. The
 * runner lives in a file-level global guarded by a mutex. print copies it under the lock and calls
 * it outside the lock, so a runner that calls setPrintDialogRunner does not block, and a swap
 * during the dialog does not affect the print in progress. An accepted dialog leads to painting
 * the card, and std::exception failures become a message string.
 */
#include "app/card_printer.h"

#include "core/reports/diagnostic_pdf_generator.h"
#include "core/reports/pdf_layout.h"

#include <QApplication>
#include <QMutex>
#include <QPrintDialog>
#include <QPrinter>

namespace korvena {

namespace {

QMutex printRunnerMutex;
// Empty means the system QPrintDialog is used.
CardPrinter::PrintDialogRunner printRunner;

} // namespace

void CardPrinter::setPrintDialogRunner(PrintDialogRunner runner)
{
    QMutexLocker lock(&printRunnerMutex);
    printRunner = std::move(runner);
}

QString CardPrinter::print(const RecordJson &record, QWidget *parent)
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(DiagnosticPdfGenerator::documentName(record));
        // Full page is set before the A4 setup and set again after the dialog.
        printer.setFullPage(true);
        pdf::setupA4(&printer);
        PrintDialogRunner runner;
        {
            QMutexLocker lock(&printRunnerMutex);
            // The runner is copied so the lock is not held while a dialog is open.
            runner = printRunner;
        }
        bool accepted = false;
        if (runner) {
            accepted = runner(printer, parent);
        } else {
            // QPrintDialog is a widget and needs QApplication; under a GUI-only or core
            // application this throws instead.
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                throw ReportError(QStringLiteral("okno drukowania wymaga QApplication"));
            QPrintDialog dialog(&printer, parent);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        // Cancel returns empty, the same as success.
        if (!accepted)
            return {};
        // The dialog may have changed them; the card is laid out on the whole sheet.
        printer.setFullPage(true);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        DiagnosticPdfGenerator::paintCard(record, &printer);
        return {};
    } catch (const std::exception &e) {
        return QStringLiteral("Błąd generowania PDF: ") + QString::fromUtf8(e.what());
    }
}

} // namespace korvena
