/*
 * Exposes one shared object to QML that decodes a record from JSON text and passes it to the card
 * printer. A test hook swaps the printer's dialog for a runner that writes a PDF to a chosen path.
 */
#include "report_actions.h"

#include "app/card_printer.h"
#include "core/record/record_json.h"

#include <QPrinter>
#include <QQmlEngine>

namespace korvena {

ReportActions *ReportActions::instance()
{
    // Built on first call with no parent, so every later call and every QML engine get this same
    // object.
    static ReportActions *actions = new ReportActions;
    return actions;
}

ReportActions *ReportActions::create(QQmlEngine *, QJSEngine *)
{
    ReportActions *actions = instance();
    // C++ ownership stops the JS engine from deleting the shared object when script references go
    // away.
    QJSEngine::setObjectOwnership(actions, QJSEngine::CppOwnership);
    return actions;
}

QString ReportActions::printCard(const QString &recordJson)
{
    const QByteArray utf8 = recordJson.toUtf8();
    const auto record = decodeRecord(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!record)
        return QStringLiteral("Błąd generowania PDF: nieczytelny zapis diagnozy");
    return CardPrinter::print(*record);
}

void ReportActions::printToFileForTesting(const QString &pdfPath)
{
    if (pdfPath.isEmpty()) {
        CardPrinter::setPrintDialogRunner({});
        return;
    }
    // Records the printer's document name, sends the output to the PDF file and returns true in
    // place of an accepted dialog.
    CardPrinter::setPrintDialogRunner([this, pdfPath](QPrinter &printer, QWidget *) {
        m_lastDocument = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        return true;
    });
}

} // namespace korvena
