#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace korvena {

// Ascending order of concern; the order is part of the meaning.
enum class RiskLevel { low, moderate, high };

// "low", "moderate", "high": the form used in JSON and in the PDF report.
std::string_view riskLevelName(RiskLevel level);
// "RiskLevel.low" and so on, for debugging output.
std::string riskLevelText(RiskLevel level);

// One screening hypothesis; all texts are UTF-8.
class DiagnosticHypothesis {
public:
    DiagnosticHypothesis(std::string conditionName, std::string icd11Code, std::string dsm5Code,
        RiskLevel riskLevel, std::vector<std::string> identifiedSymptoms, std::string justification);

    const std::string &conditionName() const { return m_conditionName; }
    const std::string &icd11Code() const { return m_icd11Code; }
    const std::string &dsm5Code() const { return m_dsm5Code; }
    RiskLevel riskLevel() const { return m_riskLevel; }
    const std::vector<std::string> &identifiedSymptoms() const { return m_identifiedSymptoms; }
    const std::string &justification() const { return m_justification; }

    // Keys in this fixed order: the PDF report accepts hypotheses in this form.
    nlohmann::ordered_json toJson() const;

    bool operator==(const DiagnosticHypothesis &) const = default;

private:
    std::string m_conditionName;
    std::string m_icd11Code;
    std::string m_dsm5Code;
    RiskLevel m_riskLevel;
    std::vector<std::string> m_identifiedSymptoms;
    std::string m_justification;
};

} // namespace korvena
