// analyze() on a fully filled record, beside the floor of finding the same keys in it.
#include "core/diagnostic_engine/diagnostic_engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

using Json = nlohmann::ordered_json;

// Parses the record once, on first call, and returns the same object after that. If the file is
// missing or not valid JSON, the call throws, and the next call tries again.
const Json &fullRecord()
{
    static const Json record = [] {
        std::ifstream file(KORVENA_FULL_RECORD, std::ios::binary);
        if (!file)
            throw std::runtime_error("missing " KORVENA_FULL_RECORD);
        // Reads the whole file into one string before parsing, since parse needs the full text.
        return Json::parse(std::string(std::istreambuf_iterator<char>(file), {}));
    }();
    return record;
}

// The look-ups analyze() makes, in its order (two scales are read by two rules).
constexpr const char *engineKeys[] = {
    "tactileDefensivenessScale",
    "auditoryDefensivenessScale",
    "visualHypersensitivityScale",
    "gravitationalInsecurityScale",
    "olfactoryGustatoryScale",
    "spontaneousGait",
    "motorPlanning",
    "praxisController",
    "praxisScale",
    "somatognosisScale",
    "extensionAgainstGravityScale",
    "socialBehavior",
    "emotionalFixation",
    "tactileDefensivenessScale",
    "olfactoryGustatoryScale",
    "postRotaryNystagmusScale",
    "executiveController",
};

// Times only the seventeen key look-ups, with the two repeated keys counted twice. Its gap to
// Analyze_FullRecord is the engine's own work.
void Floor_FindEngineKeys(benchmark::State &state)
{
    const Json &record = fullRecord();
    for (auto _ : state) {
        for (const char *key : engineKeys) {
            auto it = record.find(key);
            // Stops the compiler from dropping the find whose result is unused.
            benchmark::DoNotOptimize(it);
        }
    }
    state.counters["keys"] = double(std::size(engineKeys));
}
BENCHMARK(Floor_FindEngineKeys);

void Analyze_FullRecord(benchmark::State &state)
{
    const Json &record = fullRecord();
    std::size_t count = 0;
    for (auto _ : state) {
        auto results = korvena::DiagnosticEngine::analyze(record);
        // Only the last iteration's count is reported.
        count = results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["hypotheses"] = double(count);
}
BENCHMARK(Analyze_FullRecord);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // Loads the record before any timing starts, and fails early if the file is missing.
    std::printf("record: %zu keys; goal: analyze under 10 us per call\n", fullRecord().size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
