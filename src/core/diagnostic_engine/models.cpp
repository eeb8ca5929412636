/*
 * Converts risk levels to their fixed names and stores one screening hypothesis as an immutable
 * value that serializes to ordered JSON. riskLevelName feeds both toJson and riskLevelText.
 */
#include "core/diagnostic_engine/models.h"

#include <utility>

namespace korvena {

std::string_view riskLevelName(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return "low";
    case RiskLevel::moderate:
        return "moderate";
    case RiskLevel::high:
        return "high";
    }
    // Reached only by a value outside the three enumerators, which then reads as "low".
    return "low";
}

std::string riskLevelText(RiskLevel level)
{
    // For example, RiskLevel::high gives "RiskLevel.high".
    return "RiskLevel." + std::string(riskLevelName(level));
}

DiagnosticHypothesis::DiagnosticHypothesis(std::string conditionName, std::string icd11Code,
    std::string dsm5Code, RiskLevel riskLevel, std::vector<std::string> identifiedSymptoms,
    std::string justification)
    : m_conditionName(std::move(conditionName))
    , m_icd11Code(std::move(icd11Code))
    , m_dsm5Code(std::move(dsm5Code))
    , m_riskLevel(riskLevel)
    , m_identifiedSymptoms(std::move(identifiedSymptoms))
    , m_justification(std::move(justification))
{
}

nlohmann::ordered_json DiagnosticHypothesis::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["conditionName"] = m_conditionName;
    json["icd11Code"] = m_icd11Code;
    json["dsm5Code"] = m_dsm5Code;
    // The risk is stored as its name, not its enumerator number, so the JSON shows "moderate"
    // rather than 1.
    json["riskLevel"] = std::string(riskLevelName(m_riskLevel));
    json["identifiedSymptoms"] = m_identifiedSymptoms;
    json["justification"] = m_justification;
    return json;
}

} // namespace korvena
