// Record serialize/restore and JSON encode/decode beside a plain ordered_json dump/parse
// of the same text, measured in the same run.
#include "core/record/record_json.h"
#include "core/record/record_state.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace korvena {
namespace {

RecordJson filledRecord()
{
    RecordJson record = RecordJson::object();
    for (const RecordField &field : recordFields()) {
        const std::string key(field.key);
        switch (field.kind) {
        case FieldKind::Id:
            record[key] = 1234;
            break;
        case FieldKind::Text:
            record[key] = "Dziecko reaguje żywo na bodźce słuchowe, unika zabaw ruchowych (" + key + ").";
            break;
        case FieldKind::Choice:
            record[key] = "umiarkowane";
            break;
        case FieldKind::Grade:
            record[key] = "2";
            break;
        case FieldKind::Side:
            record[key] = "Obie";
            break;
        case FieldKind::Real:
            record[key] = 4.5;
            break;
        // observedGaitDefects gets a one-entry map of its own. Every other BoolMap field gets the
        // same three-entry map, with true and false mixed.
        case FieldKind::BoolMap:
            record[key] = key == recordkey::observedGaitDefects
                ? RecordJson { { "chod_marynarski", true } }
                : RecordJson { { "Słuchawki wygłuszające", true }, { "Gryzaki terapeutyczne", false },
                      { "Brak adaptacji", false } };
            break;
        case FieldKind::TextMap:
            record[key] = { { "asd", "asd_2" }, { "adhd", "adhd_1" } };
            break;
        case FieldKind::Date:
            record[key] = "2018-03-05T00:00:00.000";
            break;
        }
    }
    // These three keys are written after the loop, so they overwrite whatever the loop put under
    // the same names.
    record["clinicalConclusions"]
        = "Obniżona modulacja sensoryczna, zalecana terapia SI dwa razy w tygodniu.";
    record["therapeuticGoals"] = "Poprawa tolerancji bodźców dotykowych.";
    record["selectedDiagnosticCodes"] = { "6A02", "F84.0" };
    return record;
}

// Holds the record as RecordState hands it back, not as filledRecord built it. The floors
// therefore dump and parse exactly the record and text that the figures produce.
struct Fixture {
    RecordState state;
    RecordJson record;
    std::string text;
    Fixture()
    {
        state.loadInitialData(filledRecord());
        record = state.serializeData();
        text = encodeRecord(record);
    }
};

// A function-local static, built on the first call and shared by all figures, so building the
// fixture is never inside a timed loop.
const Fixture &fixture()
{
    static const Fixture f;
    return f;
}

void FloorDump(benchmark::State &s)
{
    const RecordJson &record = fixture().record;
    // Compact output (indent -1), non-ASCII kept as it is, and invalid UTF-8 replaced instead of
    // throwing.
    for (auto _ : s)
        benchmark::DoNotOptimize(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // Reports bytes per second against the encoded text's size, so the floor's throughput is in
    // the same units as the text the figures handle.
    s.SetBytesProcessed(s.iterations() * int64_t(fixture().text.size()));
}

void SerializeAndEncode(benchmark::State &s)
{
    const RecordState &state = fixture().state;
    for (auto _ : s)
        benchmark::DoNotOptimize(encodeRecord(state.serializeData()));
}

// Set beside SerializeAndEncode, this shows what producing the text straight from the state saves
// over building the intermediate record first.
void SerializeJsonDirect(benchmark::State &s)
{
    const RecordState &state = fixture().state;
    for (auto _ : s)
        benchmark::DoNotOptimize(state.serializeJson());
}

void Serialize(benchmark::State &s)
{
    const RecordState &state = fixture().state;
    for (auto _ : s)
        benchmark::DoNotOptimize(state.serializeData());
}

void Encode(benchmark::State &s)
{
    const RecordJson &record = fixture().record;
    for (auto _ : s)
        benchmark::DoNotOptimize(encodeRecord(record));
}

void FloorParse(benchmark::State &s)
{
    const std::string &text = fixture().text;
    // No callback and exceptions off, so a bad text yields a discarded value instead of throwing
    // out of the loop.
    for (auto _ : s)
        benchmark::DoNotOptimize(RecordJson::parse(text, nullptr, false));
    s.SetBytesProcessed(s.iterations() * int64_t(text.size()));
}

void DecodeAndRestore(benchmark::State &s)
{
    const std::string &text = fixture().text;
    // One state is reused for every iteration, so only the load is timed and not the state's
    // construction.
    RecordState state;
    for (auto _ : s) {
        state.loadInitialData(*decodeRecord(text));
        // Forces the load's effects out to memory, so the compiler cannot drop a call whose result
        // is otherwise unused.
        benchmark::ClobberMemory();
    }
}

void Decode(benchmark::State &s)
{
    const std::string &text = fixture().text;
    for (auto _ : s)
        benchmark::DoNotOptimize(decodeRecord(text));
}

void Restore(benchmark::State &s)
{
    const RecordJson &record = fixture().record;
    RecordState state;
    for (auto _ : s) {
        state.loadInitialData(record);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(FloorDump);
BENCHMARK(SerializeAndEncode);
BENCHMARK(SerializeJsonDirect);
BENCHMARK(Serialize);
BENCHMARK(Encode);
BENCHMARK(FloorParse);
BENCHMARK(DecodeAndRestore);
BENCHMARK(Decode);
BENCHMARK(Restore);

// Keeps each figure's time so the table of ratios can be printed after the run.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Microseconds per iteration, keyed by benchmark name. Only plain iteration runs that did not
    // fail are kept, so repetition aggregates never overwrite them.
    std::map<std::string, double> micros;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // real_accumulated_time is the total in seconds over all iterations. For example, 0.5 s
        // over 20,000 iterations gives 0.5 / 20000 * 1e6 = 25 us.
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                micros[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations) * 1e6;
        }
        // Still prints the usual console lines after collecting.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace
} // namespace korvena

int main(int argc, char **argv)
{
    using korvena::fixture;
    benchmark::Initialize(&argc, argv);
    korvena::CollectingReporter reporter;
    // The reporter must be passed here; any figure it never receives stays 0 in the table below.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A figure that was filtered out or failed reads as 0.0, which row() then treats as missing.
    auto at = [&](const char *name) { return reporter.micros.count(name) ? reporter.micros[name] : 0.0; };
    // size() of the record object counts its top-level keys.
    std::printf("\nrecord of %zu bytes, %zu keys\n", fixture().text.size(), fixture().record.size());
    std::printf("%-20s %10s %12s %8s  %s\n", "figure", "us", "floor us", "ratio", "goal");
    auto row = [&](const char *name, const char *floor, const char *goal) {
        const double t = at(name), f = at(floor);
        // A row with either time missing is left out rather than printed with a zero ratio. For
        // example, 30 us over a 20 us floor prints ratio 1.50.
        if (t > 0 && f > 0)
            std::printf("%-20s %10.2f %12.2f %8.2f  %s\n", name, t, f, t / f, goal);
    };
    row("SerializeAndEncode", "FloorDump", "< 50 us and ratio < 2 (floor: dump)");
    row("SerializeJsonDirect", "FloorDump", "< 50 us and ratio < 2 (what FormState uses)");
    row("Serialize", "FloorDump", "");
    row("Encode", "FloorDump", "");
    row("DecodeAndRestore", "FloorParse", "(floor: parse)");
    row("Decode", "FloorParse", "");
    row("Restore", "FloorParse", "");
    return 0;
}
