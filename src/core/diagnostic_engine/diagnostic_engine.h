#pragma once

#include "core/diagnostic_engine/models.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace korvena {

// Rule-based screening over one diagnosis record. Pure: no state, no I/O.
class DiagnosticEngine {
public:
    // Runs the four rules in their fixed order (sensory modulation, motor coordination,
    // autism spectrum, ADHD); each adds at most one hypothesis. A record that is not an
    // object, and values of an unexpected kind, count as findings that are not there.
    static std::vector<DiagnosticHypothesis> analyze(const nlohmann::ordered_json &record);

    // Numeric reading of a scale value: null, anything that is not a whole decimal
    // number, or a number out of range gives 0. Never throws.
    static std::int64_t parseInt(const nlohmann::ordered_json &value);

private:
    static void checkSensoryModulation(
        const nlohmann::ordered_json &record, std::vector<DiagnosticHypothesis> &results);
    static void checkMotorCoordination(
        const nlohmann::ordered_json &record, std::vector<DiagnosticHypothesis> &results);
    static void checkAutismSpectrum(
        const nlohmann::ordered_json &record, std::vector<DiagnosticHypothesis> &results);
    static void checkAdhd(const nlohmann::ordered_json &record, std::vector<DiagnosticHypothesis> &results);
};

} // namespace korvena
