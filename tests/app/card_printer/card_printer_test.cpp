/*
 * Tests CardPrinter::print with the print dialog swapped for a runner that turns the printer into
 * a PDF file, so printing can be checked without a device. The printed file's text is compared
 * with a card the generator writes directly. A cancelled dialog and a printer whose output cannot
 * be opened are checked too. Each test installs its own runner, and TearDown clears it.
 */
#include "reports/pdf/pdf_test_support.h"

#include "app/card_printer.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvena {
namespace {

using Json = nlohmann::ordered_json;
using namespace korvena::test;

// The print dialog is replaced by a runner that picks a PDF file as the printer.
class CardPrinterTest : public ::testing::Test {
protected:
    // Writes the reference card straight through the generator into the temporary folder; an empty
    // error text means it was written.
    QString write(const Json &record)
    {
        const QString path = dir.filePath(QStringLiteral("card.pdf"));
        EXPECT_EQ(DiagnosticPdfGenerator::generateCardPdf(record, path), QString());
        return path;
    }
    // The runners capture test locals by reference, so one left installed would dangle in the next
    // test.
    void TearDown() override { CardPrinter::setPrintDialogRunner({}); }
    QTemporaryDir dir;
};

TEST_F(CardPrinterTest, PrintingPaintsTheCardOnTheChosenPrinter)
{
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    QString docName;
    CardPrinter::setPrintDialogRunner([&](QPrinter &printer, QWidget *) {
        docName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    EXPECT_EQ(CardPrinter::print(fullRecord()), QString());
    // The runner only records docName, so this name must already be on the printer when print
    // calls the runner.
    EXPECT_EQ(docName, QStringLiteral("Diagnoza_SI_Zofia_Łęcka-Żółtowska.pdf"));
    ASSERT_TRUE(QFile::exists(out));
    // Extracted text is compared, not bytes, so only the painted content has to match the
    // generator's card.
    EXPECT_EQ(pdfText(out), pdfText(write(fullRecord())));
}

TEST_F(CardPrinterTest, CancellingPrintsNothing)
{
    const QString out = dir.filePath(QStringLiteral("printed.pdf"));
    CardPrinter::setPrintDialogRunner([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return false;
    });
    // Cancelling is not an error: print returns an empty text and the chosen file is never
    // created.
    EXPECT_EQ(CardPrinter::print(fullRecord()), QString());
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CardPrinterTest, APrinterThatCannotStartGivesTheMessage)
{
    CardPrinter::setPrintDialogRunner([&](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // A folder that does not exist makes the printer fail to start; the message must carry the
        // prefix and some detail after it.
        printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
        return true;
    });
    const QString message = CardPrinter::print(fullRecord());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Błąd generowania PDF: "))) << message.toStdString();
    EXPECT_GT(message.size(), QStringLiteral("Błąd generowania PDF: ").size());
}

} // namespace
} // namespace korvena
