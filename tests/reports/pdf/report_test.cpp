/*
 * Tests the diagnostic report PDF by writing the output of generateBytes into a temporary folder
 * and reading it back through the text, font and check helpers of pdf_test_support. An empty
 * record and a full record are compared against golden text files. A parameterised suite sets a
 * few keys per case and lists strings that must or must not appear. Further tests cover Polish
 * letters and embedded fonts, a note long enough to span many pages, the async form, and
 * writeReportPdf replacing a file. Page-level checks rest on pageOf, which scans pages one by one,
 * and expectFooters, which checks each page's trailing counter.
 */
#include "pdf_test_support.h"

#include "core/reports/diagnostic_pdf_generator.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvena {
namespace {

using Json = nlohmann::ordered_json;
using namespace korvena::test;

// Chapter headings in the order the report must print them; the empty-record test requires each to
// appear on a later page than the one before and to be the first text on its page.
const QStringList chapterTitles { QStringLiteral("Karta Diagnostyczna SI"),
    QStringLiteral("Fizjoterapia i Motoryka"), QStringLiteral("Terapia Zajęciowa"),
    QStringLiteral("Przetwarzanie Sensoryczne (ASI)"), QStringLiteral("Psychiatria Dziecięca i Wnioski") };

// One temporary folder per test, so every PDF written through write() is removed when the test
// ends.
class ReportTest : public ::testing::Test {
protected:
    QString write(const Json &record, const QString &name = QStringLiteral("report.pdf"))
    {
        const QString path = dir.filePath(name);
        // Two calls with the same `name` overwrite each other, so a test comparing two documents
        // must give them different names.
        writeFile(path, DiagnosticPdfGenerator::generateBytes(record));
        return path;
    }
    QTemporaryDir dir;
};

// Page on which `needle` first appears, 0 when on none.
int pageOf(const QString &path, const QString &needle, int pages)
{
    // Returns the first page that matches, so a needle contained in earlier text wins early:
    // "słowo1" would also match inside "słowo10". This is why the long-note test searches for
    // "słowo1 " with a trailing blank.
    for (int p = 1; p <= pages; ++p)
        if (pdfText(path, p, p).contains(needle))
            return p;
    return 0;
}

void expectFooters(const QString &path, int pages)
{
    // Compares text with all blanks removed because the extractor may split the footer. For page 3
    // of 7 the page must end with "|Strona3z7". The second extraction, in the message, runs only
    // when the check fails, because gtest evaluates streamed messages only then.
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(pageTextNoSpace(path, p).endsWith(QStringLiteral("|Strona%1z%2").arg(p).arg(pages)))
            << "page " << p << ": " << pageTextNoSpace(path, p).right(60).toStdString();
}

TEST_F(ReportTest, EmptyRecordHasFiveChaptersOfDashesAndNoConditionalParts)
{
    // An object with no keys at all, so every row and header takes its fallback.
    const QString path = write(Json::object());
    const int pages = pdfPageCount(path);
    // ASSERT rather than EXPECT, because the chapter loop needs at least one page per chapter.
    ASSERT_GE(pages, 5);
    QString details;
    EXPECT_TRUE(qpdfCheck(path, &details)) << details.toStdString();

    // Each chapter opens its own page, in order.
    int previous = 0;
    for (const QString &title : chapterTitles) {
        // A missing title gives 0, which fails the check against `previous`; `previous` starts at
        // 0, so the first title may sit on any page from 1.
        const int page = pageOf(path, title, pages);
        EXPECT_GT(page, previous) << title.toStdString();
        // startsWith, not contains: the chapter must open its page, not just appear on it.
        EXPECT_TRUE(pdfText(path, page, page).startsWith(title)) << title.toStdString();
        previous = page;
    }
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Pacjent: Brak danych | Data: DD.MM.RRRR")));
    EXPECT_TRUE(text.contains(QStringLiteral("Typ wizyty: Diagnoza pierwszorazowa")));
    EXPECT_TRUE(text.contains(QStringLiteral("ATOS lewo / prawo: -/-")));
    EXPECT_TRUE(text.contains(QStringLiteral("Galant / Moro / Palmar: Zapisane szczegóły w bazie.")));
    EXPECT_FALSE(text.contains(QStringLiteral("Kody Diagnostyczne")));
    EXPECT_FALSE(text.contains(QStringLiteral("Automatyczne Hipotezy")));
    // Every unconditional row without a value: all but the visit type and the three reflex pairs
    // and the fixed text.
    EXPECT_EQ(text.count(QStringLiteral(": —")), 89);
    expectFooters(path, pages);
    // An empty string means equal; otherwise the diff is printed as the failure value.
    EXPECT_EQ(compareGolden(QStringLiteral("report_empty.txt"), text), "");
}

TEST_F(ReportTest, FullRecordMatchesGoldenText)
{
    const QString path = write(fullRecord());
    QString details;
    EXPECT_TRUE(qpdfCheck(path, &details)) << details.toStdString();
    const QString text = pdfText(path);
    // fullRecord fills every key, so no row may fall back to the dash.
    EXPECT_FALSE(text.contains(QStringLiteral(": —")));
    expectFooters(path, pdfPageCount(path));
    EXPECT_EQ(compareGolden(QStringLiteral("report_full.txt"), text), "");
}

// `name` becomes the test's name through the lambda at the end of the instantiation. A `present`
// entry starting with "~" is compared against whitespace-free text; `absent` entries are always
// compared against the plain text.
struct ReportCase {
    const char *name;
    Json record;
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

class ReportCaseTest : public ReportTest, public ::testing::WithParamInterface<ReportCase> { };

TEST_P(ReportCaseTest, PrintsTheRecordAsGiven)
{
    const QString text = pdfText(write(GetParam().record));
    QString bare = text;
    // Removes every whitespace character, newlines included, so a "~" entry must itself contain no
    // blanks, as in "~ATOSlewo/prawo:2/-".
    bare.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char *s : GetParam().present) {
        // "~" marks text compared without blanks: the extractor drops the narrow gaps around "/".
        if (s[0] == '~')
            EXPECT_TRUE(bare.contains(QString::fromUtf8(s + 1))) << "missing: " << s;
        else
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << "missing: " << s;
    }
    for (const char *s : GetParam().absent)
        EXPECT_FALSE(text.contains(QString::fromUtf8(s))) << "unexpected: " << s;
}

// Codes are derived from the name so each hypothesis's code line can be told apart.
// hypothesis("Pierwsza", ...) gives "I-Pierwsza" and "D-Pierwsza", which the HypothesesInOrder
// case expects as "ICD-11: I-Pierwsza | DSM-5: D-Pierwsza".
Json hypothesis(const char *name, const char *risk, std::vector<std::string> symptoms)
{
    return { { "conditionName", name }, { "icd11Code", std::string("I-") + name },
        { "dsm5Code", std::string("D-") + name }, { "riskLevel", risk }, { "identifiedSymptoms", symptoms },
        { "justification", "J" } };
}

// A null visitType prints the default visit type, while an empty string prints the dash. In
// SelectedDiseasesByCode only entries set to true are printed, and the absent list rules out
// "6A04", the raw level "asd_2" and the raw key "mpd". UnexpectedKindsInTextForm expects
// non-string values printed as their JSON text: 3.0 stays "3.0" and an object prints as {"a":1}.
INSTANTIATE_TEST_SUITE_P(Cases, ReportCaseTest,
    ::testing::Values(ReportCase { "VisitTypeNull", { { "visitType", nullptr } },
                          { "Typ wizyty: Diagnoza pierwszorazowa" }, {} },
        ReportCase { "VisitTypeEmpty", { { "visitType", "" } }, { "Typ wizyty: —" }, {} },
        ReportCase { "VisitTypeGiven", { { "visitType", "Kontrola" } }, { "Typ wizyty: Kontrola" }, {} },
        ReportCase { "NameInHeader", { { "name", "Anna Nowak" } },
            { "Pacjent: Anna Nowak | Data:", "Imię i nazwisko: Anna Nowak" }, {} },
        ReportCase { "SelectedDiseasesByCode",
            { { "selectedDiseases",
                  { { "mpd", true }, { "dcd", false }, { "Epilepsja", true }, { "asd", true } } },
                { "selectedLevels", { { "asd", "asd_2" } } } },
            { "Kody Diagnostyczne: ICD-10: G80, Epilepsja, ICD-11: 6A02" }, { "6A04", "asd_2", ": mpd" } },
        ReportCase { "NoDiseaseFlaggedTrue", { { "selectedDiseases", { { "ADHD", false } } } }, {},
            { "Kody Diagnostyczne" } },
        ReportCase { "HypothesesInOrder",
            { { "diagnosticHypotheses",
                Json::array({ hypothesis("Pierwsza", "moderate", { "a", "b" }),
                    hypothesis("Druga", "high", { "c" }) }) } },
            { "Automatyczne Hipotezy Diagnostyczne (ICD/DSM)",
                "Pierwsza (moderate)\nICD-11: I-Pierwsza | DSM-5: D-Pierwsza\nZidentyfikowane flagi: a, b\n",
                "Druga (high)", "Zidentyfikowane flagi: c" },
            { "RiskLevel." } },
        ReportCase { "EmptyHypothesisList", { { "diagnosticHypotheses", Json::array() } }, {},
            { "Automatyczne Hipotezy" } },
        ReportCase {
            "HypothesesNotAList", { { "diagnosticHypotheses", "x" } }, {}, { "Automatyczne Hipotezy" } },
        ReportCase { "ReflexPairs",
            { { "atosLeftScale", "2" }, { "stosFlexionScale", "1" }, { "stosExtensionScale", "4" },
                { "tobExtensionScale", "0" } },
            { "~ATOSlewo/prawo:2/-", "~STOSfleksja/ekstensja:1/4", "~TOBfleksja/ekstensja:-/0" }, {} },
        ReportCase { "UnexpectedKindsInTextForm",
            { { "name", 42 }, { "adlScale", 3.0 }, { "praxisScale", 3 }, { "pregnancy", true },
                { "delivery", { { "a", 1 } } }, { "stress", Json::array({ "x", "y" }) } },
            { "Pacjent: 42", "Ocena ADL (Skala): 3.0", "Ocena Praksji (Skala): 3", "Przebieg ciąży: true",
                "Przebieg porodu: {\"a\":1}", "Stres matki: [\"x\",\"y\"]" },
            {} },
        ReportCase { "NotebookKeys",
            { { "clinicalConclusions", "Wniosek" }, { "parentRecommendations", "Zalecenie" } },
            { "Wnioski kliniczne: Wniosek", "Zalecenia dla rodziców: Zalecenie", "Cele terapeutyczne: —" },
            {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReportTest, PolishLettersAndEmbeddedFonts)
{
    // Lower- and upper-case Polish letters plus typographic quotes and a dash; every character
    // must come back out of the extractor unchanged.
    const QString letters = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ „cudzysłów” – zażółć gęślą jaźń");
    // The same text goes into the header's patient name and into a body row, so both places are
    // checked.
    const QString path = write({ { "name", letters.toStdString() }, { "pregnancy", letters.toStdString() } });
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Przebieg ciąży: ") + letters)) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Pacjent: ") + letters));
    const QString fonts = pdfFonts(path);
    EXPECT_TRUE(fonts.contains(QStringLiteral("Roboto-Regular"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("Roboto-Bold"))) << fonts.toStdString();
    // Skips the first two lines of the font listing, which this loop treats as a heading rather
    // than font rows; blank lines are skipped too.
    for (const QString &line : fonts.split(QLatin1Char('\n')).mid(2, -1)) {
        if (line.trimmed().isEmpty())
            continue;
        // Requires three yes/no columns with the first and third "yes" and either value in the
        // middle: embedded, subset or not, and with a Unicode map.
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+yes\\s"))))
            << "not embedded with a Unicode map: " << line.toStdString();
    }
}

TEST_F(ReportTest, LongNoteFlowsOverPagesWithoutLosingWords)
{
    // 9000 words must push the note over more than 8 pages; ASSERT_GT stops the test early if it
    // does not.
    const int words = 9000;
    const QString path
        = write({ { "pregnancy", numberedNote(words).toStdString() }, { "substances", "po notatce" } });
    const int pages = pdfPageCount(path);
    ASSERT_GT(pages, 8);
    QString details;
    EXPECT_TRUE(qpdfCheck(path, &details)) << details.toStdString();
    expectFooters(path, pages);

    // Every word once and in order: no line lost or repeated at a page break.
    const QString text = pdfText(path);
    static const QRegularExpression word(QStringLiteral("słowo(\\d+)"));
    int expected = 1;
    // Each match must carry the next number. ASSERT stops at the first gap or repeat: after
    // słowo41, a following słowo43 fails with 42 expected.
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const int n = it.next().captured(1).toInt();
        ASSERT_EQ(n, expected) << "word order broken";
        ++expected;
    }
    // `expected` ends one past the last word seen, so 9001 means all 9000 words were found.
    EXPECT_EQ(expected, words + 1);
    EXPECT_EQ(pageOf(path, QStringLiteral("słowo1 "), pages), 1);
    const int last = pageOf(path, QStringLiteral("słowo%1").arg(words), pages);
    EXPECT_GT(last, 6);
    // The row after the note must land on the note's last page, and the next chapter must start on
    // the following page.
    EXPECT_EQ(pageOf(path, QStringLiteral("Substancje w ciąży: po notatce"), pages), last);
    EXPECT_EQ(pageOf(path, QStringLiteral("Fizjoterapia i Motoryka"), pages), last + 1);
}

TEST_F(ReportTest, AsyncFormGivesTheSameDocument)
{
    auto future = DiagnosticPdfGenerator::generateBytesAsync(fullRecord());
    // result() blocks until the background generation finishes.
    const QByteArray bytes = future.result();
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    const QString path = dir.filePath(QStringLiteral("async.pdf"));
    writeFile(path, bytes);
    // Compares extracted text, not bytes, so differences the extractor does not show are not
    // tested here.
    EXPECT_EQ(pdfText(path), pdfText(write(fullRecord())));
}

TEST_F(ReportTest, WriteReportReplacesAnExistingFileWhole)
{
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    // A non-PDF file already at the path; afterwards the file must begin with the PDF header.
    writeFile(path, "stary plik");
    EXPECT_EQ(DiagnosticPdfGenerator::writeReportPdf(fullRecord(), path), QString());
    EXPECT_TRUE(readFile(path).startsWith("%PDF-"));
    // A path inside a folder that does not exist must give a non-empty error text.
    EXPECT_NE(DiagnosticPdfGenerator::writeReportPdf(
                  fullRecord(), dir.filePath(QStringLiteral("no/such/dir/x.pdf"))),
        QString());
}

} // namespace
} // namespace korvena
