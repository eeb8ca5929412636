/*
 * Screens one diagnosis record for four conditions and returns a hypothesis for each rule whose
 * findings reach its threshold. Each check reads the record through RecordView, taking numeric
 * levels from scale fields and substrings from free-text fields. Each check collects Polish
 * symptom lines and a score, then derives a RiskLevel from that score. analyze() runs the checks
 * in a fixed order, so the order of the results is stable.
 */
#include "core/diagnostic_engine/diagnostic_engine.h"

#include "core/record/record_view.h"

#include <QString>
#include <QStringView>

#include <limits>
#include <string>
#include <string_view>

namespace korvena {

namespace {

using Json = nlohmann::ordered_json;

bool contains(std::string_view text, std::string_view needle)
{
    return text.find(needle) != std::string_view::npos;
}

// The needle is lower case already; QString::toLower does full Unicode lower-casing,
// so "NAPRZEMIENNOŚCI" matches "naprzemienności".
bool lowerContains(std::string_view text, QStringView needle)
{
    // Only the record text is lowered, not the needle, so callers must pass needles already in
    // lower case.
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().contains(needle);
}

// Characters as code points, so that Polish letters count once each.
std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "ąęółść" counts as 6,
    // not 12.
    for (const unsigned char byte : text)
        count += (byte & 0xC0) != 0x80;
    return count;
}

std::string levelLine(std::string_view prefix, std::int64_t level, std::string_view suffix)
{
    std::string line(prefix);
    line += std::to_string(level);
    line += suffix;
    return line;
}

// Levels are free text in a stored record; absurd values must not overflow the sum.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    // Only a positive b is guarded. Here b is always a level of at least 2, so the sum can only
    // overflow upward.
    if (b > 0 && a > std::numeric_limits<std::int64_t>::max() - b)
        return std::numeric_limits<std::int64_t>::max();
    return a + b;
}

} // namespace

std::int64_t DiagnosticEngine::parseInt(const Json &value)
{
    // Delegates to recordLevel, the same function the scale readings rely on, so the public
    // reading and the rules cannot drift apart.
    return recordLevel(value);
}

std::vector<DiagnosticHypothesis> DiagnosticEngine::analyze(const Json &record)
{
    std::vector<DiagnosticHypothesis> results;
    checkSensoryModulation(record, results);
    checkMotorCoordination(record, results);
    checkAutismSpectrum(record, results);
    checkAdhd(record, results);
    return results;
}

void DiagnosticEngine::checkSensoryModulation(const Json &record, std::vector<DiagnosticHypothesis> &results)
{
    const RecordView view(record);
    struct Scale {
        const char *key;
        std::string_view line;
    };
    static constexpr Scale scales[] = {
        { "tactileDefensivenessScale", "Obronność dotykowa (poziom " },
        { "auditoryDefensivenessScale", "Nadwrażliwość słuchowa (poziom " },
        { "visualHypersensitivityScale", "Nadwrażliwość wzrokowa (poziom " },
        { "gravitationalInsecurityScale", "Niepewność grawitacyjna (poziom " },
        { "olfactoryGustatoryScale", "Wybiórczość/obronność węchowo-smakowa (poziom " },
    };

    std::int64_t score = 0;
    std::vector<std::string> symptoms;
    // Levels 0 and 1 add neither a symptom nor points. For tactile 3 and auditory 2 the score is
    // 5.
    for (const Scale &scale : scales) {
        const std::int64_t level = view.level(scale.key);
        if (level >= 2) {
            symptoms.push_back(levelLine(scale.line, level, ")"));
            score = saturatingAdd(score, level);
        }
    }
    if (symptoms.empty())
        return;

    // Score 6 or more is high, 3 to 5 is moderate, and 2 is low. The example score of 5 gives
    // moderate, and a lone level-2 scale gives low.
    const RiskLevel risk = score >= 6 ? RiskLevel::high : score >= 3 ? RiskLevel::moderate : RiskLevel::low;
    results.emplace_back("Zaburzenia Modulacji Sensorycznej (SMD / SPD)",
        "Kategoria zastępcza (np. w F89, 6A02)",
        "Brak specyficznego kodu (często diagnozowane w ramach innych zaburzeń)", risk, std::move(symptoms),
        "Wykryto wyraźne nieprawidłowości w przetwarzaniu i modulacji bodźców z przynajmniej "
        "jednego systemu zmysłowego.");
}

void DiagnosticEngine::checkMotorCoordination(const Json &record, std::vector<DiagnosticHypothesis> &results)
{
    const RecordView view(record);
    int score = 0;
    std::vector<std::string> symptoms;

    if (lowerContains(view.textUtf8("spontaneousGait"), u"brak naprzemienności")) {
        symptoms.emplace_back("Brak naprzemienności w chodzie");
        ++score;
    }
    if (lowerContains(view.textUtf8("motorPlanning"), u"trudności")) {
        symptoms.emplace_back("Trudności w planowaniu motorycznym");
        ++score;
    }
    // Counted as stored: blanks included, nothing trimmed.
    if (const std::string_view praxis = view.textUtf8("praxisController"); characterCount(praxis) > 5) {
        symptoms.emplace_back("Uwagi w sekcji praksji: (zapis terapeuty)");
        ++score;
    }
    if (const std::int64_t level = view.level("praxisScale"); level >= 2) {
        symptoms.push_back(levelLine("Dyspraksja ideacyjna / motoryczna (skala: ", level, ")"));
        ++score;
    }
    if (const std::int64_t level = view.level("somatognosisScale"); level >= 2) {
        symptoms.push_back(levelLine("Zaburzenia somatognozji i schematu ciała (skala: ", level, ")"));
        ++score;
    }
    if (view.level("extensionAgainstGravityScale") >= 3) {
        symptoms.emplace_back("Wyraźne trudności w wyproście przeciwko grawitacji");
        ++score;
    }
    // At least two findings are required. Exactly two give moderate, and three to six give high.
    if (score < 2)
        return;

    results.emplace_back("Rozwojowe Zaburzenie Koordynacji (DCD / Dyspraksja)", "6A04", "315.4 (F82)",
        score == 2 ? RiskLevel::moderate : RiskLevel::high, std::move(symptoms),
        "Znaczne trudności w nabywaniu i wykonywaniu skoordynowanych umiejętności motorycznych "
        "niezgodne z wiekiem życia.");
}

void DiagnosticEngine::checkAutismSpectrum(const Json &record, std::vector<DiagnosticHypothesis> &results)
{
    const RecordView view(record);
    int score = 0;
    std::vector<std::string> symptoms;

    // Plain byte search, case-sensitive: "wycofanie" in lower case does not match.
    if (const std::string_view social = view.textUtf8("socialBehavior");
        contains(social, "Wycofanie") || contains(social, "Brak kontaktu")) {
        symptoms.emplace_back("Wycofanie w interakcjach społecznych");
        ++score;
    }
    if (contains(view.textUtf8("emotionalFixation"), "Tak")) {
        symptoms.emplace_back("Fiksacje i stereotypie");
        ++score;
    }
    // These scales overlap with the sensory check, so one record can feed both hypotheses.
    if (view.level("tactileDefensivenessScale") >= 3) {
        symptoms.emplace_back("Skrajna obronność dotykowa");
        ++score;
    }
    if (view.level("olfactoryGustatoryScale") >= 3) {
        symptoms.emplace_back("Silna wybiórczość pokarmowa / obronność zapachowa");
        ++score;
    }
    if (score < 2)
        return;

    results.emplace_back("Spektrum Autyzmu (ASD) - Cechy towarzyszące", "6A02", "299.00 (F84.0)",
        score == 2 ? RiskLevel::moderate : RiskLevel::high, std::move(symptoms),
        "Zidentyfikowano wzorce deficytów w interakcjach społecznych lub stereotypowe zachowania "
        "w połączeniu z nadreaktywnością sensoryczną (Kryterium B4 w DSM-5).");
}

void DiagnosticEngine::checkAdhd(const Json &record, std::vector<DiagnosticHypothesis> &results)
{
    const RecordView view(record);
    int score = 0;
    std::vector<std::string> symptoms;

    if (view.level("postRotaryNystagmusScale") >= 3) {
        symptoms.emplace_back("Skrócony oczopląs (możliwe poszukiwanie stymulacji przedsionkowej, diagnoza "
                              "różnicowa dla ADHD)");
        ++score;
    }
    if (const std::string_view executive = view.textUtf8("executiveController");
        contains(executive, "uwaga") || contains(executive, "impulsyw")) {
        symptoms.emplace_back("Zaburzenia funkcji wykonawczych i uwagi (zapis terapeuty)");
        ++score;
    }
    // One finding is enough here. One gives low and two give moderate, so this rule never reaches
    // high.
    if (score == 0)
        return;

    results.emplace_back("Zespół Nadpobudliwości Psychoruchowej z Deficytem Uwagi (ADHD)", "6A05",
        "314.0x (F90.x)", score == 1 ? RiskLevel::low : RiskLevel::moderate, std::move(symptoms),
        "Utrwalony wzorzec braku uwagi i/lub hiperaktywności-impulsywności. Wymaga weryfikacji "
        "ze skriningiem podwrażliwości przedsionkowej (poszukiwanie sensoryczne).");
}

} // namespace korvena
