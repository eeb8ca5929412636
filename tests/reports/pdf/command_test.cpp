/*
 * Drives the report and card command runners with argument vectors and string streams. Bad input
 * must end with status 2 and a message on the error stream, leaving the previous output file
 * untouched and no extra file in the folder. A good record must yield status 0 and a valid PDF. An
 * output path in a missing folder must yield status 1 without creating the file.
 */
#include "pdf_test_support.h"

#include "core/reports/report_commands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace korvena::reports {
namespace {

using namespace korvena::test;

using Runner = int (*)(const std::vector<std::string> &, std::istream &, std::ostream &, std::ostream &);

// One way of calling a command wrongly; message is a substring expected on the error stream.
struct InputCase {
    const char *name;
    const char *content; // nullptr: the input file does not exist
    std::vector<std::string> extraArgs;
    const char *message;
};

class CommandInputTest : public ::testing::TestWithParam<std::tuple<InputCase, bool>> { };

TEST_P(CommandInputTest, RejectsInputWithStatusTwoAndLeavesTheOutputAlone)
{
    const auto &[c, card] = GetParam();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("rekord.json"));
    if (c.content)
        writeFile(input, c.content);
    const QString output = dir.filePath(QStringLiteral("wynik.pdf"));
    writeFile(output, "poprzedni PDF");
    std::vector<std::string> args { input.toStdString(), output.toStdString() };
    if (c.extraArgs.size() == 1 && c.extraArgs[0] == "<none>")
        args.clear();
    else
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    std::istringstream in;
    std::ostringstream out, err;
    const Runner run = card ? runCard : runReport;
    EXPECT_EQ(run(args, in, out, err), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(readFile(output), QByteArray("poprzedni PDF"));
    // The folder should hold only the output and, when one was written, the input, so a leftover
    // temporary file raises the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), c.content ? 2 : 1) << "a stray file was left";
}

INSTANTIATE_TEST_SUITE_P(Inputs, CommandInputTest,
    ::testing::Combine(::testing::Values(InputCase { "NoArguments", "{}", { "<none>" }, "Użycie: korvena " },
                           InputCase { "TooManyArguments", "{}", { "trzeci" }, "Użycie: korvena " },
                           InputCase { "MissingFile", nullptr, {}, "nie można odczytać" },
                           InputCase { "BrokenJson", "{\"name\": ", {}, "niepoprawny JSON" },
                           InputCase { "NotAnObject", "[1, 2]", {}, "oczekiwano obiektu JSON" }),
        ::testing::Bool()),
    [](const auto &info) {
        // Every input case runs against both commands, giving names such as BrokenJsonCard and
        // BrokenJsonReport.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Card" : "Report");
    });

class CommandOutputTest : public ::testing::TestWithParam<bool> { };

TEST_P(CommandOutputTest, WritesAValidPdfOrFailsWithStatusOne)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("rekord.json"));
    writeFile(input, QByteArray::fromStdString(fullRecord().dump()));
    const QString output = dir.filePath(QStringLiteral("wynik.pdf"));
    writeFile(output, "poprzedni PDF");
    const Runner run = GetParam() ? runCard : runReport;
    std::istringstream in;
    std::ostringstream out, err;
    // The output already holds placeholder bytes, so a pass shows the command replaced them with a
    // real PDF.
    EXPECT_EQ(run({ input.toStdString(), output.toStdString() }, in, out, err), 0) << err.str();
    EXPECT_TRUE(qpdfCheck(output));
    EXPECT_TRUE(pdfText(output).contains(
        GetParam() ? QStringLiteral("KARTA DIAGNOSTYCZNA") : QStringLiteral("Karta Diagnostyczna SI")));

    const QString nowhere = dir.filePath(QStringLiteral("brak/katalogu/wynik.pdf"));
    // A fresh error stream, so the search below cannot match text left from the successful run.
    std::ostringstream err2;
    EXPECT_EQ(run({ input.toStdString(), nowhere.toStdString() }, in, out, err2), 1);
    EXPECT_NE(err2.str().find("Błąd generowania PDF: "), std::string::npos) << err2.str();
    EXPECT_FALSE(QFile::exists(nowhere));
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandOutputTest, ::testing::Bool(),
    [](const auto &info) { return std::string(info.param ? "Card" : "Report"); });

} // namespace
} // namespace korvena::reports
