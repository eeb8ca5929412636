/*
 * Checks that DiagnosticEngine::analyze turns a JSON record into hypotheses with exact condition
 * names, risk levels and symptom lists, always in the rule order sensory, motor, autism, ADHD. A
 * table of EngineCase rows drives one parameterised test that compares each result position by
 * position. Separate tests read a full record from disk, pin the fixed codes and justification
 * texts of each picture, check the key order of toJson, the two text forms and ordering of
 * RiskLevel, and how DiagnosticEngine::parseInt reads every JSON kind. All expected texts are
 * compared byte for byte, so a change of wording in the engine must be mirrored here.
 */
#include "core/diagnostic_engine/diagnostic_engine.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using korvena::DiagnosticEngine;
using korvena::DiagnosticHypothesis;
using korvena::RiskLevel;
using Json = nlohmann::ordered_json;

namespace {

// Condition names as conditionName() must return them; the four are reused by every test below.
const std::string sensoryName = "Zaburzenia Modulacji Sensorycznej (SMD / SPD)";
const std::string motorName = "Rozwojowe Zaburzenie Koordynacji (DCD / Dyspraksja)";
const std::string autismName = "Spektrum Autyzmu (ASD) - Cechy towarzyszące";
const std::string adhdName = "Zespół Nadpobudliwości Psychoruchowej z Deficytem Uwagi (ADHD)";

// Symptom lines the engine emits without a level, shared by several rows so a wording change
// touches one place only.
const std::string nystagmusLine
    = "Skrócony oczopląs (możliwe poszukiwanie stymulacji przedsionkowej, diagnoza różnicowa dla ADHD)";
const std::string executiveLine = "Zaburzenia funkcji wykonawczych i uwagi (zapis terapeuty)";
const std::string socialLine = "Wycofanie w interakcjach społecznych";
const std::string fixationLine = "Fiksacje i stereotypie";
const std::string extremeTactileLine = "Skrajna obronność dotykowa";
const std::string strongOlfactoryLine = "Silna wybiórczość pokarmowa / obronność zapachowa";
const std::string gaitLine = "Brak naprzemienności w chodzie";
const std::string planningLine = "Trudności w planowaniu motorycznym";
const std::string praxisNoteLine = "Uwagi w sekcji praksji: (zapis terapeuty)";
const std::string extensionLine = "Wyraźne trudności w wyproście przeciwko grawitacji";

// One expected hypothesis. identifiedSymptoms is compared with == against the engine's vector, so
// its order matters as much as its contents.
struct Expected {
    std::string conditionName;
    RiskLevel riskLevel;
    std::vector<std::string> identifiedSymptoms;
};

// record holds raw JSON text that Json::parse reads at test time, so a malformed literal throws
// inside that one case.
struct EngineCase {
    const char *name;
    const char *record; // JSON text
    std::vector<Expected> expected;
};

// gtest finds this PrintTo by argument-dependent lookup and uses it for failure messages, printing
// only the row name instead of the struct's bytes.
void PrintTo(const EngineCase &row, std::ostream *os)
{
    *os << row.name;
}

class EngineRules : public testing::TestWithParam<EngineCase> { };

// The size is asserted first so the indexed loop never reads past either vector. Comparing by
// index also fixes the order in which hypotheses must come back.
TEST_P(EngineRules, GivesTheExpectedHypothesesInRuleOrder)
{
    const EngineCase &row = GetParam();
    // analyze is static and takes the parsed record directly; no engine object is built.
    const auto results = DiagnosticEngine::analyze(Json::parse(row.record));

    ASSERT_EQ(results.size(), row.expected.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Tags each failure with the expected condition, so a row with two hypotheses shows which
        // one differs.
        SCOPED_TRACE(row.expected[i].conditionName);
        EXPECT_EQ(results[i].conditionName(), row.expected[i].conditionName);
        EXPECT_EQ(results[i].riskLevel(), row.expected[i].riskLevel);
        EXPECT_EQ(results[i].identifiedSymptoms(), row.expected[i].identifiedSymptoms);
    }
}

// Rows pin the rules by example. Sensory levels add up: 2+3=5 is moderate and 4+2=6 is high, while
// a single 3 is already moderate and a 1 adds nothing. Symptom lines follow the fixed scale order,
// not the JSON key order. Tactile and olfactory levels of 3 or more also feed the autism picture.
// Text matches are case-sensitive, so "wycofanie", "tak" and "Uwaga" do not count. A praxis note
// needs more than five characters. Non-string values count as absent, except a whole number under
// a scale.
const EngineCase engineCases[] = {
    { "EmptyRecord", R"({})", {} },
    { "NotAnObject", R"([{"tactileDefensivenessScale": "4"}])", {} },
    { "AllNull",
        R"({"tactileDefensivenessScale": null, "socialBehavior": null, "executiveController": null,
          "postRotaryNystagmusScale": null, "praxisController": null})",
        {} },
    { "TactileTwoIsLowAndNotAutism", R"({"tactileDefensivenessScale": "2"})",
        { { sensoryName, RiskLevel::low, { "Obronność dotykowa (poziom 2)" } } } },
    { "TactileThreeAloneIsModerate", R"({"tactileDefensivenessScale": "3"})",
        { { sensoryName, RiskLevel::moderate, { "Obronność dotykowa (poziom 3)" } } } },
    { "SensoryScoreFiveIsModerate",
        R"({"tactileDefensivenessScale": "2", "auditoryDefensivenessScale": "3"})",
        { { sensoryName, RiskLevel::moderate,
            { "Obronność dotykowa (poziom 2)", "Nadwrażliwość słuchowa (poziom 3)" } } } },
    { "SensoryScoreSixIsHigh", R"({"auditoryDefensivenessScale": "4", "tactileDefensivenessScale": "2"})",
        { { sensoryName, RiskLevel::high,
            { "Obronność dotykowa (poziom 2)", "Nadwrażliwość słuchowa (poziom 4)" } } } },
    { "AllFiveSensoryScalesInTableOrder",
        R"({"olfactoryGustatoryScale": "2", "gravitationalInsecurityScale": "2", "visualHypersensitivityScale": "2",
          "auditoryDefensivenessScale": "2", "tactileDefensivenessScale": "2"})",
        { { sensoryName, RiskLevel::high,
            { "Obronność dotykowa (poziom 2)", "Nadwrażliwość słuchowa (poziom 2)",
                "Nadwrażliwość wzrokowa (poziom 2)", "Niepewność grawitacyjna (poziom 2)",
                "Wybiórczość/obronność węchowo-smakowa (poziom 2)" } } } },
    { "EveryScaleAtOneAddsNothing",
        R"({"tactileDefensivenessScale": "1", "auditoryDefensivenessScale": "1", "visualHypersensitivityScale": "1",
          "gravitationalInsecurityScale": "1", "olfactoryGustatoryScale": "1", "praxisScale": "1",
          "somatognosisScale": "1", "extensionAgainstGravityScale": "1", "postRotaryNystagmusScale": "1"})",
        {} },
    { "SameScalesFeedSensoryAndAutism",
        R"({"tactileDefensivenessScale": "4", "olfactoryGustatoryScale": "3"})",
        { { sensoryName, RiskLevel::high,
              { "Obronność dotykowa (poziom 4)", "Wybiórczość/obronność węchowo-smakowa (poziom 3)" } },
            { autismName, RiskLevel::moderate, { extremeTactileLine, strongOlfactoryLine } } } },
    { "WycofanieWithSmallInitialDoesNotCount",
        R"({"socialBehavior": "wycofanie z zabawy", "emotionalFixation": "Tak"})", {} },
    { "BrakKontaktuAnywhereCounts",
        R"({"socialBehavior": "Obserwacja: Brak kontaktu wzrokowego", "emotionalFixation": "Tak"})",
        { { autismName, RiskLevel::moderate, { socialLine, fixationLine } } } },
    { "SocialBehaviorCountsOnceWithBothPhrases",
        R"({"socialBehavior": "Wycofanie, Brak kontaktu", "emotionalFixation": "Tak"})",
        { { autismName, RiskLevel::moderate, { socialLine, fixationLine } } } },
    { "FixationTestIsCaseSensitive", R"({"socialBehavior": "Wycofanie", "emotionalFixation": "tak"})", {} },
    { "AutismAllFourIsHigh",
        R"({"socialBehavior": "Wycofanie", "emotionalFixation": "Tak", "tactileDefensivenessScale": "3",
          "olfactoryGustatoryScale": "4"})",
        { { sensoryName, RiskLevel::high,
              { "Obronność dotykowa (poziom 3)", "Wybiórczość/obronność węchowo-smakowa (poziom 4)" } },
            { autismName, RiskLevel::high,
                { socialLine, fixationLine, extremeTactileLine, strongOlfactoryLine } } } },
    { "NystagmusFourAloneIsLow", R"({"postRotaryNystagmusScale": "4"})",
        { { adhdName, RiskLevel::low, { nystagmusLine } } } },
    { "NystagmusThreeAloneIsLow", R"({"postRotaryNystagmusScale": "3"})",
        { { adhdName, RiskLevel::low, { nystagmusLine } } } },
    { "NystagmusTwoIsNothing", R"({"postRotaryNystagmusScale": "2"})", {} },
    { "CapitalUwagaDoesNotCount",
        R"({"postRotaryNystagmusScale": "4", "executiveController": "Uwaga rozproszona"})",
        { { adhdName, RiskLevel::low, { nystagmusLine } } } },
    { "ImpulsywAloneIsLow", R"({"executiveController": "Zachowania impulsywne"})",
        { { adhdName, RiskLevel::low, { executiveLine } } } },
    { "NystagmusWithExecutiveIsModerate",
        R"({"postRotaryNystagmusScale": "4", "executiveController": "słaba uwaga i impulsywność"})",
        { { adhdName, RiskLevel::moderate, { nystagmusLine, executiveLine } } } },
    { "PraxisNoteOfFiveCharactersDoesNotCount", R"({"praxisController": "12345", "praxisScale": "2"})", {} },
    { "PraxisNoteOfFivePolishLettersDoesNotCount", R"({"praxisController": "ąęółż", "praxisScale": "2"})",
        {} },
    { "PraxisNoteOfSixBlanksCounts", R"({"praxisController": "      ", "praxisScale": "2"})",
        { { motorName, RiskLevel::moderate,
            { praxisNoteLine, "Dyspraksja ideacyjna / motoryczna (skala: 2)" } } } },
    { "GaitAndPlanningAreLowerCasedFirst",
        R"({"spontaneousGait": "Obserwacja: BRAK NAPRZEMIENNOŚCI", "motorPlanning": "DUŻE TRUDNOŚCI"})",
        { { motorName, RiskLevel::moderate, { gaitLine, planningLine } } } },
    { "PraxisScaleAloneIsNothing", R"({"praxisScale": "2"})", {} },
    { "PraxisAndSomatognosisIsModerate", R"({"somatognosisScale": "3", "praxisScale": "2"})",
        { { motorName, RiskLevel::moderate,
            { "Dyspraksja ideacyjna / motoryczna (skala: 2)",
                "Zaburzenia somatognozji i schematu ciała (skala: 3)" } } } },
    { "ExtensionTwoDoesNotCount", R"({"praxisScale": "2", "extensionAgainstGravityScale": "2"})", {} },
    { "AllSixMotorChecksIsHigh",
        R"({"spontaneousGait": "brak naprzemienności", "motorPlanning": "trudności", "praxisController": "uwagi!",
          "praxisScale": "4", "somatognosisScale": "2", "extensionAgainstGravityScale": "3"})",
        { { motorName, RiskLevel::high,
            { gaitLine, planningLine, praxisNoteLine, "Dyspraksja ideacyjna / motoryczna (skala: 4)",
                "Zaburzenia somatognozji i schematu ciała (skala: 2)", extensionLine } } } },
    { "ScaleTextsThatAreNotWholeNumbersNeverCount",
        R"({"tactileDefensivenessScale": "2.5", "auditoryDefensivenessScale": "trzy", "visualHypersensitivityScale": "",
          "gravitationalInsecurityScale": "-3", "olfactoryGustatoryScale": "3a", "postRotaryNystagmusScale": "4.0"})",
        {} },
    { "LevelIsWrittenAsParsed", R"({"tactileDefensivenessScale": "+03", "auditoryDefensivenessScale": "99"})",
        { { sensoryName, RiskLevel::high,
            { "Obronność dotykowa (poziom 3)", "Nadwrażliwość słuchowa (poziom 99)" } } } },
    { "HugeLevelsDoNotOverflowTheScore",
        R"({"tactileDefensivenessScale": "9223372036854775807", "auditoryDefensivenessScale": "9223372036854775807"})",
        { { sensoryName, RiskLevel::high,
            { "Obronność dotykowa (poziom 9223372036854775807)",
                "Nadwrażliwość słuchowa (poziom 9223372036854775807)" } } } },
    { "UnexpectedKindsCountAsAbsent",
        R"({"socialBehavior": 5, "emotionalFixation": ["Tak"], "executiveController": {"uwaga": true},
          "spontaneousGait": true, "motorPlanning": 1.5, "praxisController": 1234567,
          "tactileDefensivenessScale": {"poziom": "4"}, "auditoryDefensivenessScale": 3.0,
          "visualHypersensitivityScale": ["4"], "postRotaryNystagmusScale": false})",
        {} },
    { "WholeNumberUnderAScaleIsReadByItsTextForm", R"({"tactileDefensivenessScale": 3})",
        { { sensoryName, RiskLevel::moderate, { "Obronność dotykowa (poziom 3)" } } } },
};

// Each instance is named after its row, e.g. Records/EngineRules.EmptyRecord; names must be unique
// and made only of letters, digits and underscores, or gtest rejects the instantiation.
INSTANTIATE_TEST_SUITE_P(Records, EngineRules, testing::ValuesIn(engineCases),
    [](const testing::TestParamInfo<EngineCase> &info) { return std::string(info.param.name); });

TEST(DiagnosticEngine, FullRecordGivesAllFourPicturesInRuleOrder)
{
    // KORVENA_ENGINE_TEST_DATA must be defined by the build as a string literal naming the test
    // data directory; it is glued to the file name at compile time.
    const QString path = QStringLiteral(KORVENA_ENGINE_TEST_DATA "/full_record.json");
    QFile file(path);
    // Stops the test when the file cannot be opened and prints the path it tried.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // A malformed file makes Json::parse throw, which fails this test.
    const auto results = DiagnosticEngine::analyze(Json::parse(file.readAll().toStdString()));

    // Four hypotheses in rule order. Their symptom counts of 5, 6, 4 and 2 match the most each
    // picture gives in the table: five sensory scales, six motor checks, four autism signs and two
    // ADHD lines.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].conditionName(), sensoryName);
    EXPECT_EQ(results[0].riskLevel(), RiskLevel::high);
    EXPECT_EQ(results[0].identifiedSymptoms().size(), 5u);
    EXPECT_EQ(results[1].conditionName(), motorName);
    EXPECT_EQ(results[1].riskLevel(), RiskLevel::high);
    EXPECT_EQ(results[1].identifiedSymptoms().size(), 6u);
    EXPECT_EQ(results[2].conditionName(), autismName);
    EXPECT_EQ(results[2].riskLevel(), RiskLevel::high);
    EXPECT_EQ(results[2].identifiedSymptoms().size(), 4u);
    EXPECT_EQ(results[3].conditionName(), adhdName);
    EXPECT_EQ(results[3].riskLevel(), RiskLevel::moderate);
    EXPECT_EQ(results[3].identifiedSymptoms().size(), 2u);
}

TEST(DiagnosticEngine, FixedTextsOfEachPicture)
{
    // Chosen so that every picture fires: tactile and olfactory at 4 give the sensory picture plus
    // two autism signs, praxis and somatognosis at 2 give two motor signs, and nystagmus at 3
    // gives the ADHD line.
    const Json record = Json::parse(R"({"tactileDefensivenessScale": "4", "olfactoryGustatoryScale": "4",
        "praxisScale": "2", "somatognosisScale": "2", "postRotaryNystagmusScale": "3"})");
    const auto results = DiagnosticEngine::analyze(record);
    ASSERT_EQ(results.size(), 4u);

    // The fixed texts do not depend on the record; the split literals below join into one string,
    // so their spacing must match exactly.
    EXPECT_EQ(results[0].icd11Code(), "Kategoria zastępcza (np. w F89, 6A02)");
    EXPECT_EQ(
        results[0].dsm5Code(), "Brak specyficznego kodu (często diagnozowane w ramach innych zaburzeń)");
    EXPECT_EQ(results[0].justification(),
        "Wykryto wyraźne nieprawidłowości w przetwarzaniu i modulacji bodźców z "
        "przynajmniej jednego systemu zmysłowego.");
    EXPECT_EQ(results[1].icd11Code(), "6A04");
    EXPECT_EQ(results[1].dsm5Code(), "315.4 (F82)");
    EXPECT_EQ(results[1].justification(),
        "Znaczne trudności w nabywaniu i wykonywaniu skoordynowanych umiejętności "
        "motorycznych niezgodne z wiekiem życia.");
    EXPECT_EQ(results[2].icd11Code(), "6A02");
    EXPECT_EQ(results[2].dsm5Code(), "299.00 (F84.0)");
    EXPECT_EQ(results[2].justification(),
        "Zidentyfikowano wzorce deficytów w interakcjach społecznych lub stereotypowe zachowania w "
        "połączeniu "
        "z nadreaktywnością sensoryczną (Kryterium B4 w DSM-5).");
    EXPECT_EQ(results[3].icd11Code(), "6A05");
    EXPECT_EQ(results[3].dsm5Code(), "314.0x (F90.x)");
    EXPECT_EQ(results[3].justification(),
        "Utrwalony wzorzec braku uwagi i/lub hiperaktywności-impulsywności. Wymaga weryfikacji ze "
        "skriningiem podwrażliwości przedsionkowej (poszukiwanie sensoryczne).");
}

// Json is nlohmann::ordered_json, which keeps insertion order, so items() lists keys in the order
// toJson adds them.
TEST(DiagnosticHypothesis, ToJsonKeepsKeyOrderAndBareRiskName)
{
    // Nystagmus at 4 plus "impulsywny" are two ADHD signs, which gives moderate.
    const auto results = DiagnosticEngine::analyze(
        Json::parse(R"({"postRotaryNystagmusScale": "4", "executiveController": "impulsywny"})"));
    ASSERT_EQ(results.size(), 1u);
    const Json json = results[0].toJson();

    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
        (std::vector<std::string> {
            "conditionName", "icd11Code", "dsm5Code", "riskLevel", "identifiedSymptoms", "justification" }));
    EXPECT_EQ(json["conditionName"], adhdName);
    EXPECT_EQ(json["icd11Code"], "6A05");
    EXPECT_EQ(json["dsm5Code"], "314.0x (F90.x)");
    // riskLevel is written as the bare name, not the "RiskLevel.moderate" text form.
    EXPECT_EQ(json["riskLevel"], "moderate");
    EXPECT_EQ(json["identifiedSymptoms"], Json({ nystagmusLine, executiveLine }));
    EXPECT_EQ(json["justification"], results[0].justification());
}

// Pins both string forms of each level, and that the enum compares low < moderate < high.
TEST(RiskLevel, NameAndTextForms)
{
    EXPECT_EQ(korvena::riskLevelName(RiskLevel::low), "low");
    EXPECT_EQ(korvena::riskLevelName(RiskLevel::moderate), "moderate");
    EXPECT_EQ(korvena::riskLevelName(RiskLevel::high), "high");
    EXPECT_EQ(korvena::riskLevelText(RiskLevel::low), "RiskLevel.low");
    EXPECT_EQ(korvena::riskLevelText(RiskLevel::moderate), "RiskLevel.moderate");
    EXPECT_EQ(korvena::riskLevelText(RiskLevel::high), "RiskLevel.high");
    EXPECT_LT(RiskLevel::low, RiskLevel::moderate);
    EXPECT_LT(RiskLevel::moderate, RiskLevel::high);
}

// value is a Json so a row can hold any JSON kind, not only strings.
struct ParseCase {
    const char *name;
    Json value;
    std::int64_t expected;
};

class ParseInt : public testing::TestWithParam<ParseCase> { };

TEST_P(ParseInt, NeverFails)
{
    // parseInt never throws: anything it cannot read as a whole number in range gives 0, so 0 is
    // both the reading of "0" and the failure value.
    EXPECT_EQ(DiagnosticEngine::parseInt(GetParam().value), GetParam().expected);
}

// A string must be an optional sign followed by digits only: a leading blank, fraction, trailing
// letter or second sign gives 0, while "+3" and "007" are accepted. The whole int64 range reads,
// down to its minimum, and a value past it gives 0. A JSON integer is taken as it is unless it
// exceeds int64, so the largest uint64 gives 0; reals, booleans, objects and arrays give 0.
INSTANTIATE_TEST_SUITE_P(Values, ParseInt,
    testing::Values(ParseCase { "Null", Json(), 0 }, ParseCase { "Zero", "0", 0 },
        ParseCase { "Four", "4", 4 }, ParseCase { "Negative", "-2", -2 }, ParseCase { "PlusSign", "+3", 3 },
        ParseCase { "LeadingZeros", "007", 7 }, ParseCase { "Fraction", "2.5", 0 },
        ParseCase { "Letters", "abc", 0 }, ParseCase { "Empty", "", 0 }, ParseCase { "SignOnly", "-", 0 },
        ParseCase { "TwoSigns", "+-3", 0 }, ParseCase { "TrailingLetter", "3a", 0 },
        ParseCase { "Blank", " 3", 0 },
        ParseCase { "Smallest", "-9223372036854775808", std::numeric_limits<std::int64_t>::min() },
        ParseCase { "OutOfRange", "99999999999999999999", 0 }, ParseCase { "WholeNumber", Json(3), 3 },
        ParseCase { "HugeUnsigned", Json(std::numeric_limits<std::uint64_t>::max()), 0 },
        ParseCase { "Real", Json(3.0), 0 }, ParseCase { "Boolean", Json(true), 0 },
        ParseCase { "Map", Json::object({ { "a", "3" } }), 0 },
        ParseCase { "List", Json::array({ "3" }), 0 }),
    [](const testing::TestParamInfo<ParseCase> &info) { return std::string(info.param.name); });

} // namespace
