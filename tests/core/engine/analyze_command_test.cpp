/*
 * Drives runAnalyze with string streams in place of files and the console, checking its exit
 * status and both outputs. The expected text is built from DiagnosticEngine::analyze itself, so
 * these tests pin down reading, error handling and output format rather than the diagnoses. Bad
 * inputs form one parameterised table, and a last test checks which arguments cli::dispatch and
 * cli::run act on and which they return nullopt for.
 */
#include "core/cli/analyze_command.h"
#include "core/cli/cli.h"
#include "core/diagnostic_engine/diagnostic_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using korvena::cli::runAnalyze;
using Json = nlohmann::ordered_json;

namespace {

// Three scale fields, matching the three hypotheses the first test expects.
const std::string sampleRecord = R"({"name": "Łucja", "tactileDefensivenessScale": "4",
    "olfactoryGustatoryScale": "3", "postRotaryNystagmusScale": "3"})";

// What the command must print for sampleRecord: the engine's maps, compact, UTF-8 as is.
std::string expectedOutput()
{
    Json array = Json::array();
    for (const auto &hypothesis : korvena::DiagnosticEngine::analyze(Json::parse(sampleRecord)))
        array.push_back(hypothesis.toJson());
    // dump() with no indent is compact, and nlohmann leaves non-ASCII UTF-8 unescaped by default;
    // the newline ends the single output line.
    return array.dump() + "\n";
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Each call uses fresh streams, so no output carries over between runs.
Outcome analyze(const std::vector<std::string> &args, const std::string &input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = runAnalyze(args, in, out, err);
    return { status, out.str(), err.str() };
}

class AnalyzeCommand : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string writeFile(const char *name, const std::string &content)
    {
        const std::string path = QDir(dir.path()).filePath(name).toStdString();
        // Binary mode writes the bytes as given, so UTF-8 text and broken JSON reach the command
        // unchanged.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(AnalyzeCommand, PrintsHypothesesOfAFile)
{
    // A file name with a space and a non-ASCII letter checks that the path is opened as given.
    const Outcome run = analyze({ writeFile("rekord ż.json", sampleRecord) });

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expectedOutput());
    // Three pictures, non-ASCII written as is rather than escaped.
    EXPECT_EQ(Json::parse(run.out).size(), 3u);
    EXPECT_NE(run.out.find("Obronność dotykowa (poziom 4)"), std::string::npos);
    EXPECT_EQ(run.out.find("\\u"), std::string::npos);
}

TEST_F(AnalyzeCommand, ReadsStandardInputForDash)
{
    const Outcome run = analyze({ "-" }, sampleRecord);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expectedOutput());
}

TEST_F(AnalyzeCommand, RecordWithNoFindingsPrintsAnEmptyArray)
{
    const Outcome run = analyze({ "-" }, "{}");

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "[]\n");
}

struct BadInput {
    const char *name;
    std::vector<std::string> args; // "@dir/" prefixes a path inside the test's folder
    std::string stdinText;
    std::string fileText; // written to "@dir/in.json" when not empty
    const char *messagePart;
};

void PrintTo(const BadInput &row, std::ostream *os)
{
    *os << row.name;
}

class AnalyzeCommandBadInput : public AnalyzeCommand, public testing::WithParamInterface<BadInput> { };

TEST_P(AnalyzeCommandBadInput, ExplainsOnStandardErrorAndExitsWithTwo)
{
    const BadInput &row = GetParam();
    if (!row.fileText.empty())
        writeFile("in.json", row.fileText);
    // @dir/in.json becomes the file in the test folder, and @dir/ alone becomes the folder itself,
    // which the Directory row expects to be unreadable.
    std::vector<std::string> args;
    for (const std::string &arg : row.args)
        args.push_back(arg.starts_with("@dir/")
                ? QDir(dir.path()).filePath(QString::fromStdString(arg.substr(5))).toStdString()
                : arg);

    const Outcome run = analyze(args, row.stdinText);

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The message part is matched as a substring, with the full error text printed on failure.
    EXPECT_NE(run.err.find(row.messagePart), std::string::npos) << run.err;
}

// Each row's name becomes the test name, so a failure names the input.
INSTANTIATE_TEST_SUITE_P(Inputs, AnalyzeCommandBadInput,
    testing::Values(BadInput { "InvalidJsonFile", { "@dir/in.json" }, "", "{\"name\": ", "niepoprawny JSON" },
        BadInput { "InvalidJsonOnStdin", { "-" }, "{'a': 1}", "", "niepoprawny JSON" },
        BadInput { "EmptyStdin", { "-" }, "", "", "niepoprawny JSON" },
        BadInput { "ArrayFile", { "@dir/in.json" }, "", "[{\"tactileDefensivenessScale\": \"4\"}]",
            "oczekiwano obiektu JSON" },
        BadInput { "StringOnStdin", { "-" }, "\"tekst\"", "", "oczekiwano obiektu JSON" },
        BadInput { "MissingFile", { "@dir/brak.json" }, "", "", "nie można odczytać" },
        BadInput { "Directory", { "@dir/" }, "", "", "nie można odczytać" },
        BadInput { "NoArgument", {}, "", "", "Użycie: korvena analyze" },
        BadInput { "TwoArguments", { "a.json", "b.json" }, "", "", "Użycie: korvena analyze" }),
    [](const testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

// dispatch returns a status only for a known command, matched case-sensitively; no arguments, or
// window options such as -platform, give nullopt so the application goes on to its window.
TEST(CliDispatch, RunsKnownCommandsAndLeavesTheRestToTheWindow)
{
    std::istringstream in("{}");
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(korvena::cli::dispatch({ "analyze", "-" }, in, out, err), 0);
    EXPECT_EQ(out.str(), "[]\n");
    EXPECT_EQ(korvena::cli::dispatch({}, in, out, err), std::nullopt);
    EXPECT_EQ(korvena::cli::dispatch({ "-platform", "offscreen" }, in, out, err), std::nullopt);
    EXPECT_EQ(korvena::cli::dispatch({ "Analyze", "-" }, in, out, err), std::nullopt);

    char program[] = "korvena";
    char option[] = "--reverse";
    char *argv[] = { program, option, nullptr };
    // argc 1 passes only the program name and argc 2 adds --reverse; neither names a command, so
    // both fall through to the window.
    EXPECT_EQ(korvena::cli::run(1, argv), std::nullopt);
    EXPECT_EQ(korvena::cli::run(2, argv), std::nullopt);
}

} // namespace
