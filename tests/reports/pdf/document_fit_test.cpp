/*
 * Builds the full report and the diagnostic card from a record with every field filled, then
 * checks the geometry of each painted line rather than the extracted text. paintedLines collects
 * lines with their page, text, ink and box rectangles. expectFits then checks, page by page, that
 * ink stays within its box and the margins and above the footer, and keeps clear of any line it
 * shares height with.
 */
#include "pdf_test_support.h"

#include "core/reports/diagnostic_documents.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvena::documents {
namespace {

using Json = nlohmann::ordered_json;
using pdf::PaintedLine;

// Together with a document's margin these bound where ink may fall; the card uses 32 points and
// the report 36.
constexpr double pageWidth = 595.28; // A4 in points
constexpr double pageHeight = 841.89;
constexpr double minGap = 3; // between two texts side by side on one line
// Slack for floating-point rounding in every comparison.
constexpr double tolerance = 0.01;

// Every key the documents read filled; the notes run over many lines, one of the card's cells over
// more than a page.
Json filledRecord()
{
    Json record = test::fullRecord();
    const std::string sentence
        = "Dziecko przerywa zadania, szuka silnych bodźców przedsionkowych i wymaga stałego "
          "nadzoru; reakcje obronne pojawiają się po lekkim dotyku. ";
    std::string note;
    for (int paragraph = 0; paragraph < 4; ++paragraph)
        note += sentence + sentence + sentence + "\n";
    // Every key ending in Controller, plus clinicalConclusions, gets its own name followed by four
    // paragraphs of three sentences each, so each of these fields wraps over many lines.
    for (auto it = record.begin(); it != record.end(); ++it)
        if (it.key().ends_with("Controller") || it.key() == "clinicalConclusions")
            it.value() = it.key() + ":\n" + note;
    std::string huge;
    for (int i = 0; i < 40; ++i)
        huge += note;
    // Forty copies of the note replace the loop's value for this key, giving the cell that runs
    // past a page.
    record["tactileObservationsController"] = huge;
    record["name"] = "Maksymilian Konstanty Wierzbicki-Żółtowski";
    return record;
}

std::vector<PaintedLine> paintedLines(pdf::PdfDocument doc, int *pages)
{
    std::vector<PaintedLine> lines;
    doc.recordLines(&lines);
    EXPECT_FALSE(doc.toPdf().isEmpty());
    *pages = doc.pageCount();
    return lines;
}

std::string where(const PaintedLine &l)
{
    return "page " + std::to_string(l.page) + " \"" + l.text.left(40).toStdString() + "\"";
}

// No line leaves its box or the page's content area, none overlaps or touches another, the footer
// (when the document has one) closes every page below the content.
void expectFits(const std::vector<PaintedLine> &lines, int pages, double margin, bool footer)
{
    ASSERT_FALSE(lines.empty());
    for (int page = 1; page <= pages; ++page) {
        std::vector<PaintedLine> on;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(on),
            [&](const PaintedLine &l) { return l.page == page; });
        ASSERT_FALSE(on.empty()) << "page " << page;
        // Without a footer, content may reach the bottom margin; with one, it must end above the
        // footer's ink.
        double footerTop = pageHeight - margin;
        if (footer) {
            const auto foot = std::find_if(on.begin(), on.end(),
                [](const PaintedLine &l) { return l.text.contains(QStringLiteral("  |  Strona ")); });
            ASSERT_NE(foot, on.end()) << "no footer on page " << page;
            EXPECT_TRUE(foot->text.endsWith(QStringLiteral("Strona %1 z %2").arg(page).arg(pages)))
                << where(*foot);
            footerTop = foot->ink.top();
        }
        for (size_t i = 0; i < on.size(); ++i) {
            const PaintedLine &a = on[i];
            EXPECT_GE(a.ink.left(), a.box.left() - tolerance) << where(a);
            EXPECT_LE(a.ink.right(), a.box.right() + tolerance) << "leaves its box: " << where(a);
            EXPECT_GE(a.ink.left(), margin - tolerance) << where(a);
            EXPECT_LE(a.ink.right(), pageWidth - margin + tolerance) << where(a);
            EXPECT_GE(a.ink.top(), margin - 1) << where(a);
            const bool isFooter = a.text.contains(QStringLiteral("  |  Strona "));
            if (!isFooter)
                EXPECT_LE(a.ink.bottom(), footerTop + tolerance)
                    << "below the foot of the page: " << where(a);
            for (size_t j = i + 1; j < on.size(); ++j) {
                const PaintedLine &b = on[j];
                // Positive only when the two lines overlap vertically; lines merely stacked one
                // above the other are not compared.
                const double sharedHeight
                    = std::min(a.ink.bottom(), b.ink.bottom()) - std::max(a.ink.top(), b.ink.top());
                if (sharedHeight <= tolerance || a.ink.width() <= 0 || b.ink.width() <= 0)
                    continue;
                // The larger of the two one-sided gaps is the distance between the lines, and it
                // is negative when they overlap. Example: a spans 100 to 200 and b spans 202 to
                // 300, so gap = max(2, -200) = 2, which is below minGap and fails.
                const double gap = std::max(b.ink.left() - a.ink.right(), a.ink.left() - b.ink.right());
                EXPECT_GE(gap, minGap) << where(a) << " meets " << where(b);
            }
        }
    }
}

TEST(DocumentFitTest, ReportWithEveryFieldFilledKeepsEachTextInItsPlace)
{
    ASSERT_TRUE(DiagnosticPdfGenerator::registerFonts());
    const Json record = filledRecord();
    int pages = 0;
    const auto lines = paintedLines(buildReport(RecordView(record)), &pages);
    // The long notes must push the report past ten pages, so the checks cover many page breaks.
    EXPECT_GT(pages, 10);
    expectFits(lines, pages, 36, true);
    // The longest label of the patient block stays on one line, clear of its value.
    const auto label = std::find_if(lines.begin(), lines.end(),
        [](const PaintedLine &l) { return l.text == QStringLiteral("Orzeczenie o niepełnosprawności:"); });
    ASSERT_NE(label, lines.end());
    // The label is matched as one whole line, so finding it shows it did not wrap; its box must
    // also fit within 140 points.
    EXPECT_LE(label->box.width(), 140 + tolerance);
}

TEST(DocumentFitTest, CardWithEveryFieldFilledKeepsEachTextInItsPlace)
{
    ASSERT_TRUE(DiagnosticPdfGenerator::registerFonts());
    const Json record = filledRecord();
    int pages = 0;
    const auto lines = paintedLines(buildCard(RecordView(record)), &pages);
    EXPECT_GT(pages, 3);
    expectFits(lines, pages, 32, false);
    // A table's header row is never left alone at the foot of a page.
    for (const PaintedLine &l : lines)
        if (l.text == QStringLiteral("Odruch") || l.text == QStringLiteral("Obszar / Próba kliniczna")) {
            // A header cell counts as followed by its body when a line on the same page lies below
            // it in the same column, judged by equal left box edges.
            const bool bodyBelow = std::any_of(lines.begin(), lines.end(), [&](const PaintedLine &o) {
                return o.page == l.page && o.ink.top() > l.ink.bottom() && o.box.left() == l.box.left();
            });
            EXPECT_TRUE(bodyBelow) << where(l);
        }
}

} // namespace
} // namespace korvena::documents
