/*
 * Runs the report and card commands: each takes an input JSON path and an output PDF path, reads
 * and checks the record, makes sure a QGuiApplication exists, then passes the record to
 * DiagnosticPdfGenerator. Every error is written in Polish to the given error stream. The
 * argc/argv entry points strip the program name and the command word, then call the same run().
 */
#include "core/reports/report_commands.h"

#include "core/reports/diagnostic_pdf_generator.h"

#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace korvena::reports {

namespace {

using Json = nlohmann::ordered_json;

// Exit code 2 is for bad arguments or unusable input; 1 is for a PDF that could not be made; 0 is
// success.
constexpr int usageOrInputError = 2;
constexpr int outputError = 1;

enum class Kind { Report, Card };

// Returns nullopt after writing the message when the file cannot be opened or read, is not valid
// JSON (the failing byte offset is reported), or holds a top-level value other than an object.
std::optional<Json> readRecord(const std::string &name, const std::string &path, std::ostream &err)
{
    const std::string source = "plik „" + path + "”";
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    if (!file) {
        err << "korvena " << name << ": nie można odczytać: " << source << '\n';
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        err << "korvena " << name << ": nie można odczytać: " << source << '\n';
        return std::nullopt;
    }
    Json record;
    try {
        record = Json::parse(text.str());
    } catch (const Json::parse_error &error) {
        err << "korvena " << name << ": niepoprawny JSON (" << source << ", bajt " << error.byte << ")\n";
        return std::nullopt;
    }
    if (!record.is_object()) {
        err << "korvena " << name << ": oczekiwano obiektu JSON z rekordem diagnozy w: " << source << '\n';
        return std::nullopt;
    }
    return record;
}

int run(Kind kind, const std::vector<std::string> &args, std::ostream &err)
{
    const char *name = kind == Kind::Report ? "report" : "card";
    // Exactly two non-empty words are accepted: the input path first, then the output path.
    if (args.size() != 2 || args[0].empty() || args[1].empty()) {
        err << "Użycie: " << (kind == Kind::Report ? reportUsage : cardUsage) << '\n';
        return usageOrInputError;
    }
    const auto record = readRecord(name, args[0], err);
    if (!record)
        return usageOrInputError;

    // `app` must outlive the PDF call. It is null when an application already exists, and that one
    // may be a plain QCoreApplication, hence the cast check.
    auto app = ensureGuiApplication();
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "korvena " << name << ": PDF wymaga QGuiApplication\n";
        return outputError;
    }
    const QString out = QString::fromStdString(args[1]);
    const QString error = kind == Kind::Report ? DiagnosticPdfGenerator::writeReportPdf(*record, out)
                                               : DiagnosticPdfGenerator::generateCardPdf(*record, out);
    if (!error.isEmpty()) {
        err << "korvena " << name << ": Błąd generowania PDF: " << error.toStdString() << '\n';
        return outputError;
    }
    return 0;
}

std::vector<std::string> wordsAfterCommand(int argc, char **argv)
{
    if (argc < 2 || !argv)
        return {};
    // With argc 4 the words are argv[2] and argv[3]. With argc 2 the list is empty, which run()
    // reports as a usage error.
    return { argv + 2, argv + argc };
}

} // namespace

std::unique_ptr<QGuiApplication> ensureGuiApplication()
{
    // Returns null when an application already exists; otherwise the caller owns the new one.
    if (QCoreApplication::instance())
        return nullptr;
    // Without a display the offscreen platform is used, unless the environment already names a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because QGuiApplication keeps references to argc and argv for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "korvena";
    static char *argv[] = { name, nullptr };
    return std::make_unique<QGuiApplication>(argc, argv);
}

int runReport(const std::vector<std::string> &args, std::istream &, std::ostream &, std::ostream &err)
{
    return run(Kind::Report, args, err);
}

int runCard(const std::vector<std::string> &args, std::istream &, std::ostream &, std::ostream &err)
{
    return run(Kind::Card, args, err);
}

std::unique_ptr<QGuiApplication> guiApplicationForPdf()
{
    return ensureGuiApplication();
}

int runReportCommand(int argc, char **argv)
{
    return run(Kind::Report, wordsAfterCommand(argc, argv), std::cerr);
}

int runCardCommand(int argc, char **argv)
{
    return run(Kind::Card, wordsAfterCommand(argc, argv), std::cerr);
}

} // namespace korvena::reports
