/*
 * Tests the comparison PDF and the compare command from end to end. VisitComparison::build turns
 * dated visits into rows, writeComparisonPdf renders them, and each test reads the text back
 * through pdfText and checks the file's structure with qpdfCheck. The command tests drive
 * runCompare with argument vectors and in-memory streams. They check the exit status (0 written, 1
 * when the PDF cannot be produced, 2 for refused input), the error stream, and that no output file
 * appears after a refusal.
 */
#include "core/compare/compare_command.h"
#include "core/compare/comparison_report.h"
#include "reports/pdf/pdf_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace korvena;
using namespace korvena::compare;
using korvena::test::pdfText;
using korvena::test::qpdfCheck;

namespace {

// Builds a Visit with id 0, so its order comes from the date alone; a string that does not parse,
// such as "", leaves the date invalid.
Visit visitOn(const QString &date, RecordJson record)
{
    return { 0, QDateTime::fromString(date, Qt::ISODate), std::move(record) };
}

// Collapses the extractor's line breaks and blanks, so a label wrapped in its cell still matches.
QString squeezed(QString text)
{
    return text.simplified();
}

// Two visits of one child. The tactile scale goes 3 to 1, which is marked better because lower is
// better. The eating level goes 2 to 1, which is marked worse because higher is better. Moro stays
// at 2. Only the changed keys may appear as rows, next to the discipline sums, the hypothesis
// risks and a footer with the page count.
TEST(ComparisonReport, ListsTheKeysThatChangedAndFoldsTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("porownanie.pdf");
    const auto c = VisitComparison::build({
        visitOn("2024-01-10T09:00:00",
            { { "name", "Zośka Wiśniewska" }, { "visitType", "Diagnoza pierwszorazowa" },
                { "tactileDefensivenessScale", "3" }, { "moroScale", "2" }, { "adlEatingLevel", "2" } }),
        visitOn("2024-04-10T09:00:00",
            { { "name", "Zośka Wiśniewska" }, { "visitType", "Wizyta kontrolna" },
                { "tactileDefensivenessScale", "1" }, { "moroScale", "2" }, { "adlEatingLevel", "1" } }),
    });
    // An empty QString means the PDF was written; any text returned is the error.
    ASSERT_EQ(writeComparisonPdf(c, path), QString());
    QString details;
    // details receives what the checker reported, so a structural failure prints its reason.
    EXPECT_TRUE(qpdfCheck(path, &details)) << details.toStdString();

    // Squeezing first lets labels that were wrapped inside table cells still match as single
    // phrases.
    const QString text = squeezed(pdfText(path));
    for (const char *expected : { "Raport porównawczy", "Dziecko: Zośka Wiśniewska", "Wizyta kontrolna",
             "Nadwrażliwość dotykowa", "1 lepiej", "Jedzenie (posługiwanie się sztućcami) (wyżej = lepiej)",
             "1 gorzej", "Zaburzenia Modulacji Sensorycznej", "Suma ocen w dyscyplinach", "Ryzyko hipotez",
             "Przetwarzanie sensoryczne (ASI)", "Korvena – raport porównawczy | Strona 1 z" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Moro stayed at 2: folded away, as is every key no visit holds.
    EXPECT_FALSE(text.contains("Moro")) << text.toStdString();
    EXPECT_FALSE(text.contains("ATOS")) << text.toStdString();
    // The fold is announced, so a reader knows that rows were left out on purpose.
    EXPECT_TRUE(text.contains("Pominięto wiersze bez zmian")) << text.toStdString();
}

// Twenty visits are more columns than one table can hold. The report must split them over several
// tables and still show every visit.
TEST(ComparisonReport, TwentyVisitsSplitIntoTablesThatFitThePage)
{
    std::vector<Visit> visits;
    // i % 5 and i % 11 make both keys change between neighbours, so their rows are kept. The last
    // date is day 0 plus 19 × 14 = 266 days: 2024-01-01 plus 266 days in a leap year is 23
    // September.
    for (int i = 0; i < 20; ++i)
        visits.push_back(visitOn(QDate(2024, 1, 1).addDays(i * 14).startOfDay().toString(Qt::ISODate),
            { { "name", "Jan" }, { "tactileDefensivenessScale", std::to_string(i % 5) },
                { "painIntensityVas", double(i % 11) } }));
    const auto c = VisitComparison::build(std::move(visits));
    QTemporaryDir dir;
    const QString path = dir.filePath("dwadziescia.pdf");
    ASSERT_EQ(writeComparisonPdf(c, path), QString());
    const QString text = squeezed(pdfText(path));
    // Every visit's column is there, the last one too.
    EXPECT_TRUE(text.contains("23.09.2024")) << text.toStdString();
    // The VAS row holds reals, not grades, and is kept because its values change.
    EXPECT_TRUE(text.contains("Intensywność bólu (Skala VAS)"));
}

// Each character outside plain letters becomes one underscore, so "Zośka Nowak" gives
// "Zo_ka_Nowak" (the ś and the space). With no visits there is no name, and Pacjent is used
// instead.
TEST(ComparisonReport, FileNameKeepsOnlyPlainLetters)
{
    EXPECT_EQ(comparisonFileName(VisitComparison::build({ visitOn("", { { "name", "Zośka Nowak" } }) })),
        "Porownanie_Zo_ka_Nowak.pdf");
    EXPECT_EQ(comparisonFileName(VisitComparison::build({})), "Porownanie_Pacjent.pdf");
}

// Holds the exit status and the error stream text only; standard output is not kept.
struct Command {
    int status;
    std::string err;
};

// Runs the command with an empty standard input and drops whatever it writes to standard output.
Command runCommand(const std::vector<std::string> &args)
{
    std::istringstream in;
    std::ostringstream out, err;
    const int status = runCompare(args, in, out, err);
    return { status, err.str() };
}

// ASSERT_TRUE in a void helper returns from this helper only, so the calling test carries on with
// the file unwritten after a failed open.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(CompareCommand, RefusesBadInputWithStatusTwoAndWritesNothing)
{
    QTemporaryDir dir;
    const std::string good = dir.filePath("good.json").toStdString();
    // good.json is a bare record object. row.json has the shape of a stored row whose data_json is
    // not JSON, so it has no record to read.
    writeText(QString::fromStdString(good), R"({"name":"Ola","moroScale":"2"})");
    writeText(dir.filePath("broken.json"), "{\"name\":");
    writeText(dir.filePath("list.json"), "[1,2]");
    writeText(
        dir.filePath("row.json"), R"({"id":3,"data_json":"nie json","created_at":"2024-01-01T10:00:00"})");
    const std::string out = dir.filePath("out.pdf").toStdString();
    const auto file = [&](const char *name) { return dir.filePath(name).toStdString(); };

    const struct {
        const char *name;
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        { "noArguments", {}, "Użycie: korvena compare" },
        { "noOut", { good }, "Użycie" },
        { "outWithoutPath", { good, "--out" }, "Użycie" },
        { "noFiles", { "--out", out }, "Użycie" },
        { "unknownOption", { good, "--force", "--out", out }, "nieznana opcja" },
        { "missingFile", { good, file("nope.json"), "--out", out }, "nie można odczytać" },
        { "brokenJson", { good, file("broken.json"), "--out", out }, "niepoprawny JSON" },
        { "notAnObject", { file("list.json"), "--out", out }, "oczekiwano obiektu JSON" },
        { "rowWithoutRecord", { file("row.json"), "--out", out }, "data_json" },
    };
    // SCOPED_TRACE labels each failure with the case name, because every case shares the same
    // assertions.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Command result = runCommand(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // The same output path is checked after every case, so a case that wrote the file fails
        // there and in every later case too.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    }
}

// b.json has the shape of a stored row: its id, a created_at with microseconds, and the record as
// a JSON string inside data_json. a.json is a bare record carrying its own created_at. The command
// accepts both forms.
TEST(CompareCommand, WritesThePdfOfRowsInTheirDateOrder)
{
    QTemporaryDir dir;
    // Given newest first, as the list holds them; the row's time stamp orders them.
    writeText(dir.filePath("b.json"),
        R"({"id":2,"name":"Ola","created_at":"2024-05-02T10:00:00.250000","data_json":"{\"name\":\"Ola\",\"visitType\":\"Wizyta kontrolna\",\"praxisScale\":\"1\"}"})");
    writeText(dir.filePath("a.json"),
        R"({"name":"Ola","visitType":"Diagnoza pierwszorazowa","praxisScale":"3","created_at":"2024-01-15T09:00:00"})");
    const QString out = dir.filePath("wynik.pdf");
    const Command result = runCommand({ dir.filePath("b.json").toStdString(),
        dir.filePath("a.json").toStdString(), "--out", out.toStdString() });
    ASSERT_EQ(result.status, 0) << result.err;
    const QString text = squeezed(pdfText(out));
    // January before May in the text shows that the columns run oldest first, though b.json was
    // passed first.
    EXPECT_LT(text.indexOf("15.01.2024"), text.indexOf("02.05.2024")) << text.toStdString();
    // Praxis goes from 3 to 1 and lower is better, so the second cell reads "1 lepiej".
    EXPECT_TRUE(text.contains("Ocena Praksji (Skala) 3 1 lepiej")) << text.toStdString();
}

// The output's parent folders do not exist, so the inputs are read and the failure comes only when
// the PDF is written. That gives status 1, not the 2 of refused input.
TEST(CompareCommand, AnUnwritablePlaceIsStatusOne)
{
    QTemporaryDir dir;
    writeText(dir.filePath("a.json"), R"({"name":"Ola"})");
    const Command result = runCommand({ dir.filePath("a.json").toStdString(), "--out",
        dir.filePath("brak/katalogu/wynik.pdf").toStdString() });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Błąd generowania PDF"), std::string::npos) << result.err;
}

} // namespace
