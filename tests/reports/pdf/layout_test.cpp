/*
 * Exercises the layout engine directly with synthetic text and tables, reading the result back
 * with the poppler tools. Three flows show that each flow starts a new page while the footers
 * number the whole document. Painting onto a PDF QPrinter must give the same pages and text as
 * toPdf, and a long table must break only between rows.
 */
#include "pdf_test_support.h"

#include "core/reports/diagnostic_pdf_generator.h"
#include "core/reports/pdf_layout.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvena::pdf {
namespace {

using namespace korvena::test;

// Makes count 12-point lines numbered from 1, such as "Rozdział1 wiersz 1".
BlockList lines(const QString &prefix, int count)
{
    BlockList out;
    for (int i = 1; i <= count; ++i)
        out.push_back(text(QStringLiteral("%1 wiersz %2").arg(prefix).arg(i), TextStyle { 12 }));
    return out;
}

PdfDocument threeFlows()
{
    PdfDocument doc;
    doc.setFontFamily(QStringLiteral("Roboto"));
    // The first flow spans several pages; the second and third fit on one page each.
    const int counts[] = { 90, 3, 5 };
    for (int f = 0; f < 3; ++f) {
        Flow flow;
        flow.margins = QMarginsF(40, 40, 40, 40);
        flow.blocks = lines(QStringLiteral("Rozdział%1").arg(f + 1), counts[f]);
        flow.footer = [](int page, int count) {
            return text(QStringLiteral("Stopka %1/%2").arg(page).arg(count), TextStyle { 8 });
        };
        doc.addFlow(std::move(flow));
    }
    return doc;
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DiagnosticPdfGenerator::registerFonts()); }
    QTemporaryDir dir;
};

TEST_F(LayoutTest, FlowsStartOnNewPagesAndFootersCountTheWholeDocument)
{
    PdfDocument doc = threeFlows();
    const QString path = dir.filePath(QStringLiteral("flows.pdf"));
    writeFile(path, doc.toPdf());
    const int pages = pdfPageCount(path);
    ASSERT_EQ(pages, doc.pageCount());
    ASSERT_GE(pages, 4); // 90 lines of 12 pt need two pages or more
    // With whitespace stripped, every page must end with its own footer, for example Stopka2/5 on
    // page 2 of five.
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(pageTextNoSpace(path, p).endsWith(QStringLiteral("Stopka%1/%2").arg(p).arg(pages)));
    // The second-to-last and last pages start with the first lines of flows two and three, which
    // shows that each flow opens a new page.
    EXPECT_TRUE(pdfText(path, pages - 1, pages - 1).startsWith(QStringLiteral("Rozdział2 wiersz 1\n")));
    EXPECT_TRUE(pdfText(path, pages, pages).startsWith(QStringLiteral("Rozdział3 wiersz 1\n")));
    // The first flow keeps every line once, in order, across its pages.
    const QString first = pdfText(path, 1, pages - 2);
    static const QRegularExpression line(QStringLiteral("Rozdział1 wiersz (\\d+)"));
    int expected = 1;
    // Each match must carry the next number. expected ends one past the last line found, so 91
    // means all 90 lines came out once and in order.
    for (auto it = line.globalMatch(first); it.hasNext(); ++expected)
        ASSERT_EQ(it.next().captured(1).toInt(), expected);
    EXPECT_EQ(expected, 91);
}

TEST_F(LayoutTest, APrinterGetsTheSamePagesAsTheWriter)
{
    const QString written = dir.filePath(QStringLiteral("writer.pdf"));
    PdfDocument doc = threeFlows();
    writeFile(written, doc.toPdf());

    const QString printed = dir.filePath(QStringLiteral("printer.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    setupA4(&printer);
    PdfDocument again = threeFlows();
    again.paint(&printer);
    // Page count and extracted text must both match, so the printer path paginates exactly like
    // the writer.
    EXPECT_EQ(pdfPageCount(printed), pdfPageCount(written));
    EXPECT_EQ(pdfText(printed), pdfText(written));
}

TEST_F(LayoutTest, ATableRunsOverPagesBetweenRowsAndKeepsItsCellsTogether)
{
    std::vector<std::vector<TableCell>> rows { { { QStringLiteral("Nr"), TextStyle { 9, true } },
        { QStringLiteral("Opis"), TextStyle { 9, true } } } };
    for (int i = 1; i <= 150; ++i)
        rows.push_back(
            { { QStringLiteral("r%1").arg(i), TextStyle { 9, false, false, Qt::black, Align::Center } },
                { QStringLiteral("opis%1 ").arg(i).repeated(i % 7 == 0 ? 30 : 1), TextStyle { 9 } } });
    TableStyle style;
    style.columnWeights = { 1, 4 };
    style.headerBackground = QColor(0xE0, 0xF2, 0xF1);
    PdfDocument doc;
    doc.setFontFamily(QStringLiteral("Roboto"));
    // One flow with 32-point margins, the table as its only block and no footer.
    doc.addFlow(Flow { QMarginsF(32, 32, 32, 32), { makeTable(rows, style) }, {} });
    const QString path = dir.filePath(QStringLiteral("table.pdf"));
    writeFile(path, doc.toPdf());
    const int pages = pdfPageCount(path);
    ASSERT_GE(pages, 3);
    QString details;
    EXPECT_TRUE(qpdfCheck(path, &details)) << details.toStdString();
    // A row's number and the start of its description always share a page.
    for (int p = 1; p <= pages; ++p) {
        const QString page = pdfText(path, p, p);
        // \b keeps r1 from matching inside r10. The header's "Nr" has no word boundary before its
        // r, so only row numbers count.
        static const QRegularExpression number(QStringLiteral("\\br(\\d+)\\b"));
        for (auto it = number.globalMatch(page); it.hasNext();) {
            const QString n = it.next().captured(1);
            EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("\\bopis%1\\b").arg(n))))
                << "row " << n.toStdString() << " split from its description on page " << p;
        }
    }
    const QString all = pdfText(path);
    // Exactly 150 row numbers in the whole text means no row was dropped or printed twice across
    // the breaks.
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\br\\d+\\b"))), 150);
}

} // namespace
} // namespace korvena::pdf
