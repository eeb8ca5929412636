/*
 * Runs the `analyze` command: reads one JSON text from a named file or from standard input ("-"),
 * requires an object, passes it to DiagnosticEngine::analyze and prints each hypothesis's toJson
 * form in one compact array. Every input problem is reported on err with status 2 before anything
 * reaches out. Only a failed write to out gives status 1.
 */
#include "core/cli/analyze_command.h"

#include "core/diagnostic_engine/diagnostic_engine.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

namespace korvena::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr int usageOrInputError = 2;
constexpr int outputError = 1;

// Reads in 64 KiB chunks. The loop also keeps the final short chunk: read() fails on it, but
// gcount() still reports its bytes. Only badbit counts as failure here; reaching end of file is
// the normal end.
std::optional<std::string> readAll(std::istream &stream)
{
    std::string content;
    char buffer[64 * 1024];
    // read() turns a failing device (a directory, an I/O error) into badbit instead of throwing.
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
        content.append(buffer, std::size_t(stream.gcount()));
    if (stream.bad())
        return std::nullopt;
    return content;
}

// Polish name of the value's JSON type, used in the message when the top-level value is not an
// object; any type not listed falls to the default name.
std::string_view kindName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::array:
        return "tablica";
    case Json::value_t::string:
        return "tekst";
    case Json::value_t::boolean:
        return "wartość logiczna";
    case Json::value_t::null:
        return "null";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "liczba";
    default:
        return "inna wartość";
    }
}

} // namespace

int runAnalyze(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err)
{
    // Exactly one non-empty argument is accepted; "-" selects standard input instead of a file.
    if (args.size() != 1 || args.front().empty()) {
        err << "Użycie: " << analyzeUsage << '\n';
        return usageOrInputError;
    }
    const std::string &path = args.front();
    const bool fromStdin = path == "-";
    // Two grammatical forms of the source's name, one for the read error and one for the parse and
    // type errors.
    const std::string ofSource = fromStdin ? std::string("standardowego wejścia") : "pliku „" + path + "”";
    const std::string inSource
        = fromStdin ? std::string("na standardowym wejściu") : "w pliku „" + path + "”";

    std::optional<std::string> text;
    if (fromStdin) {
        text = readAll(in);
    } else {
        std::ifstream file(std::filesystem::path(path), std::ios::binary);
        // A file that cannot be opened leaves `text` empty and is reported the same way as a read
        // error.
        if (file)
            text = readAll(file);
    }
    if (!text) {
        err << "korvena analyze: nie można odczytać " << ofSource << '\n';
        return usageOrInputError;
    }

    Json record;
    try {
        record = Json::parse(*text);
    } catch (const Json::parse_error &error) {
        // error.byte is the position in the input where parsing failed.
        err << "korvena analyze: niepoprawny JSON " << inSource << " (bajt " << error.byte << ")\n";
        return usageOrInputError;
    }
    if (!record.is_object()) {
        err << "korvena analyze: oczekiwano obiektu JSON z rekordem diagnozy, a " << inSource << " jest "
            << kindName(record) << '\n';
        return usageOrInputError;
    }

    // Starts as an empty array, so an analysis with no hypotheses still prints "[]".
    Json hypotheses = Json::array();
    for (const DiagnosticHypothesis &hypothesis : DiagnosticEngine::analyze(record))
        hypotheses.push_back(hypothesis.toJson());
    out << hypotheses.dump() << '\n';
    // Flushing before the check makes buffered write errors set the stream's state, so they are
    // caught and reported.
    out.flush();
    if (!out) {
        err << "korvena analyze: nie można zapisać wyniku\n";
        return outputError;
    }
    return 0;
}

} // namespace korvena::cli
