/*
 * Runs the `compare` command: parses file arguments and a required --out path, turns each file
 * into a Visit (date, id and diagnosis record), builds a VisitComparison from all visits and
 * writes it as a PDF. All files are read and checked before any application object is made or
 * output written, so bad input returns 2 with nothing written. Rendering needs a QGuiApplication,
 * which is obtained through reports::ensureGuiApplication and checked before the comparison is
 * built.
 */
#include "core/compare/compare_command.h"

#include "core/compare/comparison_report.h"
#include "core/compare/visit_comparison.h"
#include "core/record/record_json.h"
#include "core/reports/report_commands.h"

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace korvena::compare {

namespace {

constexpr int usageOrInputError = 2;
constexpr int outputError = 1;

// Error messages name the file. A document without "data_json" is used whole as the diagnosis
// record. A document with it is taken as a patients row, and its record is read from that field.
std::optional<Visit> readVisit(const std::string &path, std::ostream &err)
{
    const std::string source = "plik „" + path + "”";
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::ostringstream text;
    if (file)
        text << file.rdbuf();
    // `!file` covers a failed open; bad() catches a read error during the rdbuf transfer.
    if (!file || file.bad()) {
        err << "korvena compare: nie można odczytać: " << source << '\n';
        return std::nullopt;
    }
    RecordJson json;
    try {
        json = RecordJson::parse(text.str());
    } catch (const RecordJson::parse_error &error) {
        err << "korvena compare: niepoprawny JSON (" << source << ", bajt " << error.byte << ")\n";
        return std::nullopt;
    }
    if (!json.is_object()) {
        err << "korvena compare: oczekiwano obiektu JSON z rekordem diagnozy w: " << source << '\n';
        return std::nullopt;
    }
    Visit visit;
    const auto created = json.find("created_at");
    // created_at is used only when it is a string, and id only when it is an integer; otherwise
    // the Visit keeps its default date and id.
    if (created != json.end() && created->is_string())
        visit.date = parseRowTime(QString::fromStdString(created->get<std::string>()));
    const auto id = json.find("id");
    if (id != json.end() && id->is_number_integer())
        visit.id = id->get<qint64>();

    const auto data = json.find("data_json");
    if (data == json.end()) {
        // The whole object becomes the record; its created_at and id were already read above.
        visit.record = std::move(json);
        return visit;
    }
    // A patients row: the record is its data_json, as text or already as an object.
    std::optional<RecordJson> record;
    if (data->is_string())
        record = decodeRecord(*data->get_ptr<const std::string *>());
    else if (data->is_object())
        record = *data;
    if (!record) {
        err << "korvena compare: pole data_json nie zawiera rekordu diagnozy w: " << source << '\n';
        return std::nullopt;
    }
    visit.record = std::move(*record);
    return visit;
}

} // namespace

int runCompare(const std::vector<std::string> &args, std::istream &, std::ostream &, std::ostream &err)
{
    std::vector<std::string> files;
    std::string out;
    bool outGiven = false;
    // "--out" takes the next word and may appear only once. "--" is skipped wherever it appears.
    // An empty word, or any word that starts with '-' and is longer than one character, is an
    // unknown option. A lone "-" is kept as a file name.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--out") {
            if (outGiven || i + 1 >= args.size()) {
                err << "Użycie: " << compareUsage << '\n';
                return usageOrInputError;
            }
            out = args[++i];
            outGiven = true;
        } else if (args[i].empty() || (args[i].size() > 1 && args[i][0] == '-' && args[i] != "--")) {
            err << "korvena compare: nieznana opcja „" << args[i] << "”\nUżycie: " << compareUsage << '\n';
            return usageOrInputError;
        } else if (args[i] != "--") {
            files.push_back(args[i]);
        }
    }
    // At least one file and a non-empty output path are required; "--out" followed by an empty
    // word also fails here.
    if (files.empty() || out.empty()) {
        err << "Użycie: " << compareUsage << '\n';
        return usageOrInputError;
    }

    std::vector<Visit> visits;
    for (const std::string &path : files) {
        // The first unreadable file ends the command; readVisit has already printed its reason.
        auto visit = readVisit(path, err);
        if (!visit)
            return usageOrInputError;
        visits.push_back(std::move(*visit));
    }

    // `app` lives until the function returns, so whatever application it holds stays alive while
    // the PDF is built and written.
    auto app = reports::ensureGuiApplication();
    // Fails when the existing instance is not a QGuiApplication, for example when it is a plain
    // QCoreApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        err << "korvena compare: PDF wymaga QGuiApplication\n";
        return outputError;
    }
    const VisitComparison comparison = VisitComparison::build(std::move(visits));
    // An empty string means the file was written; any other text is the reason it was not.
    const QString error = writeComparisonPdf(comparison, QString::fromStdString(out));
    if (!error.isEmpty()) {
        err << "korvena compare: Błąd generowania PDF: " << error.toStdString() << '\n';
        return outputError;
    }
    return 0;
}

} // namespace korvena::compare
