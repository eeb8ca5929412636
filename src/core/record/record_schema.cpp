/*
 * Holds the single table of record keys, with each key's kind, its form section and its default,
 * and answers questions about it. The array's order is the stored key order: the record state
 * fills its values by walking it and serializes by the same index. A hash index, built on first
 * use, maps each key to its position. Every other lookup goes through that index. defaultValue,
 * isChoiceKind and isMapKind let callers treat kinds alike, and kindName and sectionName give
 * fixed lower-case labels.
 */
#include "core/record/record_schema.h"

#include <array>
#include <unordered_map>

namespace korvena {

namespace {

// The order here is the order of keys in every saved record, so moving an entry changes the output
// layout. Keys must be unique: the index keeps only the first position of a repeated key, and the
// record state appends keys without checking for duplicates. The fourth member is the choice
// default and the fifth is the real default. Entries that leave them out get nullptr, which means
// null, and 0.0. For example, adoptionStatus starts as "nie" and processFrustrationTolerance
// starts as 3.0. Listing more entries than kRecordFieldCount does not compile.
constexpr std::array<RecordField, kRecordFieldCount> kFields = { {
    { "id", FieldKind::Id, FormSection::StoredRow },
    { "name", FieldKind::Text, FormSection::Interview },
    { "age", FieldKind::Text, FormSection::Interview },
    { "visitType", FieldKind::Choice, FormSection::Interview, "Diagnoza pierwszorazowa" },
    { "birthDate", FieldKind::Date, FormSection::Interview },
    { "birthType", FieldKind::Choice, FormSection::Interview },
    { "prematurityWeeks", FieldKind::Text, FormSection::Interview },
    { "apgarScore", FieldKind::Text, FormSection::Interview },
    { "disabilityLevel", FieldKind::Choice, FormSection::Interview },
    { "adoptionStatus", FieldKind::Choice, FormSection::Interview, "nie" },
    { "adoptAge", FieldKind::Text, FormSection::Interview },
    { "pregnancy", FieldKind::Text, FormSection::Interview },
    { "substances", FieldKind::Text, FormSection::Interview },
    { "delivery", FieldKind::Text, FormSection::Interview },
    { "stress", FieldKind::Text, FormSection::Interview },
    { "activity", FieldKind::Text, FormSection::Interview },
    { "motorDev", FieldKind::Text, FormSection::Interview },
    { "speechDev", FieldKind::Text, FormSection::Interview },
    { "earlyBehavior", FieldKind::Text, FormSection::Interview },
    { "allergies", FieldKind::Text, FormSection::Interview },
    { "medsEars", FieldKind::Text, FormSection::Interview },
    { "muscleTone", FieldKind::Text, FormSection::Interview },
    { "asymmetry", FieldKind::Text, FormSection::Interview },
    { "socialBehavior", FieldKind::Text, FormSection::Interview },
    { "oralProprioception", FieldKind::Text, FormSection::Interview },
    { "autoaggression", FieldKind::Text, FormSection::Interview },
    { "oralPhaseController", FieldKind::Text, FormSection::Interview },
    { "analPhaseController", FieldKind::Text, FormSection::Interview },
    { "phallicPhaseController", FieldKind::Text, FormSection::Interview },
    { "latencyPhaseController", FieldKind::Text, FormSection::Interview },
    { "genitalPhaseController", FieldKind::Text, FormSection::Interview },
    { "milestoneHeadControl", FieldKind::Text, FormSection::Interview },
    { "milestoneSitting", FieldKind::Text, FormSection::Interview },
    { "milestoneWalking", FieldKind::Text, FormSection::Interview },
    { "milestoneCrawling", FieldKind::Choice, FormSection::Interview },
    { "earInfectionsFreq", FieldKind::Choice, FormSection::Interview },
    { "injuryHistory", FieldKind::Text, FormSection::Interview },
    { "tactileReactivity", FieldKind::Choice, FormSection::AsiSensory },
    { "auditoryReactivity", FieldKind::Choice, FormSection::AsiSensory },
    { "visualReactivity", FieldKind::Choice, FormSection::AsiSensory },
    { "olfactoryGustatoryReactivity", FieldKind::Choice, FormSection::AsiSensory },
    { "prnTimeLeftController", FieldKind::Text, FormSection::AsiSensory },
    { "prnTimeRightController", FieldKind::Text, FormSection::AsiSensory },
    { "rombergEyesClosedController", FieldKind::Text, FormSection::AsiSensory },
    { "proneExtensionTimeController", FieldKind::Text, FormSection::AsiSensory },
    { "supineFlexionTimeController", FieldKind::Text, FormSection::AsiSensory },
    { "proprioceptiveSeeking", FieldKind::Choice, FormSection::AsiSensory },
    { "diadochokinesis", FieldKind::Choice, FormSection::AsiReflexes },
    { "midlineCrossing", FieldKind::Choice, FormSection::AsiReflexes },
    { "atosLeftScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "atosRightScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "stosFlexionScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "stosExtensionScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "tobFlexionScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "tobExtensionScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "galantLeftScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "galantRightScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "moroScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "rootingScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "suckingScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "palmarLeftScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "palmarRightScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "handWritingScale", FieldKind::Side, FormSection::AsiReflexes },
    { "handThrowingScale", FieldKind::Side, FormSection::AsiReflexes },
    { "eyeKalejdoskopScale", FieldKind::Side, FormSection::AsiReflexes },
    { "eyePaperHoleScale", FieldKind::Side, FormSection::AsiReflexes },
    { "postRotaryNystagmusScale", FieldKind::Grade, FormSection::AsiSensory },
    { "gravitationalInsecurityScale", FieldKind::Grade, FormSection::AsiSensory },
    { "extensionAgainstGravityScale", FieldKind::Grade, FormSection::AsiSensory },
    { "forceModulationScale", FieldKind::Grade, FormSection::AsiSensory },
    { "spatialTaranismScale", FieldKind::Grade, FormSection::AsiSensory },
    { "tactileDefensivenessScale", FieldKind::Grade, FormSection::AsiSensory },
    { "tactileDiscriminationScale", FieldKind::Grade, FormSection::AsiSensory },
    { "localizationScale", FieldKind::Grade, FormSection::AsiSensory },
    { "textureToleranceScale", FieldKind::Grade, FormSection::AsiSensory },
    { "auditoryDefensivenessScale", FieldKind::Grade, FormSection::AsiSensory },
    { "auditoryBackgroundScale", FieldKind::Grade, FormSection::AsiSensory },
    { "visualHypersensitivityScale", FieldKind::Grade, FormSection::AsiSensory },
    { "visualTrackingScale", FieldKind::Grade, FormSection::AsiSensory },
    { "olfactoryGustatoryScale", FieldKind::Grade, FormSection::AsiSensory },
    { "somatognosisScale", FieldKind::Grade, FormSection::AsiSensory },
    { "bilateralIntegrationScale", FieldKind::Grade, FormSection::AsiReflexes },
    { "spontaneousGait", FieldKind::Text, FormSection::Physiotherapy },
    { "emotionalFixation", FieldKind::Text, FormSection::Physiotherapy },
    { "environmentalReaction", FieldKind::Text, FormSection::Physiotherapy },
    { "staticBalance", FieldKind::Text, FormSection::Physiotherapy },
    { "dynamicBalance", FieldKind::Text, FormSection::Physiotherapy },
    { "motorPlanning", FieldKind::Text, FormSection::Physiotherapy },
    { "atosController", FieldKind::Text, FormSection::AsiReflexes },
    { "stosController", FieldKind::Text, FormSection::AsiReflexes },
    { "tobController", FieldKind::Text, FormSection::AsiReflexes },
    { "galantController", FieldKind::Text, FormSection::AsiReflexes },
    { "moroController", FieldKind::Text, FormSection::AsiReflexes },
    { "oralReflexesController", FieldKind::Text, FormSection::AsiReflexes },
    { "palmarController", FieldKind::Text, FormSection::AsiReflexes },
    { "lateralizationController", FieldKind::Text, FormSection::AsiReflexes },
    { "vestibularController", FieldKind::Text, FormSection::AsiSensory },
    { "tactileController", FieldKind::Text, FormSection::AsiSensory },
    { "auditoryVisualController", FieldKind::Text, FormSection::AsiSensory },
    { "tactileObservationsController", FieldKind::Text, FormSection::OccupationalTherapy },
    { "adlEatingLevel", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "adlDressingLevel", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "adlHygieneLevel", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "iadlChoresParticipation", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "iadlTimeManagement", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "fineMotorPencilGrip", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "fineMotorScissors", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "inHandManipulation", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "processSequencing", FieldKind::Choice, FormSection::OccupationalTherapy },
    { "processFrustrationTolerance", FieldKind::Real, FormSection::OccupationalTherapy, nullptr, 3.0 },
    { "envAdaptations", FieldKind::BoolMap, FormSection::OccupationalTherapy },
    { "praxisScale", FieldKind::Grade, FormSection::OccupationalTherapy },
    { "adlScale", FieldKind::Grade, FormSection::OccupationalTherapy },
    { "handTherapyController", FieldKind::Text, FormSection::OccupationalTherapy },
    { "adlController", FieldKind::Text, FormSection::OccupationalTherapy },
    { "praxisController", FieldKind::Text, FormSection::OccupationalTherapy },
    { "processController", FieldKind::Text, FormSection::OccupationalTherapy },
    { "spineShape", FieldKind::Choice, FormSection::Physiotherapy },
    { "pelvisTilt", FieldKind::Choice, FormSection::Physiotherapy },
    { "kneesAxis", FieldKind::Choice, FormSection::Physiotherapy },
    { "feetArch", FieldKind::BoolMap, FormSection::Physiotherapy },
    { "beightonScore", FieldKind::Real, FormSection::Physiotherapy, nullptr, 0.0 },
    { "romContractures", FieldKind::BoolMap, FormSection::Physiotherapy },
    { "coreLovettController", FieldKind::Text, FormSection::Physiotherapy },
    { "limbsLovettController", FieldKind::Text, FormSection::Physiotherapy },
    { "movementGaitQuality", FieldKind::Choice, FormSection::Physiotherapy },
    { "movementDissociation", FieldKind::Choice, FormSection::Physiotherapy },
    { "painIntensityVas", FieldKind::Real, FormSection::Physiotherapy, nullptr, 0.0 },
    { "neuroDeepReflexes", FieldKind::Choice, FormSection::Physiotherapy },
    { "postureController", FieldKind::Text, FormSection::Physiotherapy },
    { "romController", FieldKind::Text, FormSection::Physiotherapy },
    { "lovettController", FieldKind::Text, FormSection::Physiotherapy },
    { "painController", FieldKind::Text, FormSection::Physiotherapy },
    { "neurologyController", FieldKind::Text, FormSection::Physiotherapy },
    { "emotionalOutburstsFrequency", FieldKind::Choice, FormSection::Psychiatry },
    { "selfHarmBehaviors", FieldKind::Choice, FormSection::Psychiatry },
    { "attentionSpan", FieldKind::Choice, FormSection::Psychiatry },
    { "hyperactivityLevel", FieldKind::Choice, FormSection::Psychiatry },
    { "eyeContactQuality", FieldKind::Choice, FormSection::Psychiatry },
    { "peerRelationships", FieldKind::Choice, FormSection::Psychiatry },
    { "executiveController", FieldKind::Text, FormSection::Psychiatry },
    { "emotionalController", FieldKind::Text, FormSection::Psychiatry },
    { "socialController", FieldKind::Text, FormSection::Psychiatry },
    { "selectedDiseases", FieldKind::BoolMap, FormSection::Psychiatry },
    { "selectedLevels", FieldKind::TextMap, FormSection::Psychiatry },
    { "observedGaitDefects", FieldKind::BoolMap, FormSection::Physiotherapy },
    { "articulationApparatus", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "vocabularyLevel", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "languagePragmatics", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "stuttering", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "speechObservationsController", FieldKind::Text, FormSection::SpeechCognitiveBiomedical },
    { "memoryLevel", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "visualPerception", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "auditoryPerception", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "intelligenceAssessment", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "cognitiveObservationsController", FieldKind::Text, FormSection::SpeechCognitiveBiomedical },
    { "dietaryIssues", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "sleepQuality", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "immunityAndInfections", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "gastrointestinalIssues", FieldKind::Choice, FormSection::SpeechCognitiveBiomedical },
    { "biomedicalObservationsController", FieldKind::Text, FormSection::SpeechCognitiveBiomedical },
} };

// Returns a map from key to array position. It is built once, on the first call, and C++ makes
// that initialization thread-safe. The string_view keys refer to the string literals stored in
// kFields, which have static storage, so they stay valid for the life of the program.
const std::unordered_map<std::string_view, std::size_t> &fieldIndexByKey()
{
    static const auto index = [] {
        std::unordered_map<std::string_view, std::size_t> map;
        // Reserving room for twice the entries keeps the buckets sparse, and the fill below never
        // rehashes.
        map.reserve(kFields.size() * 2);
        // emplace does not overwrite an existing key, so a repeated key would resolve to its first
        // position.
        for (std::size_t i = 0; i < kFields.size(); ++i)
            map.emplace(kFields[i].key, i);
        return map;
    }();
    return index;
}

} // namespace

// The fixed-extent span lets callers index from 0 to kRecordFieldCount - 1 with the size known at
// compile time. The std::array converts to it implicitly and stays in static storage.
std::span<const RecordField, kRecordFieldCount> recordFields()
{
    return kFields;
}

// A hashed, case-sensitive lookup. For example, "id" gives 0 and "name" gives 1, while "Name" or
// any key outside the table gives nothing.
std::optional<std::size_t> recordFieldIndex(std::string_view key)
{
    const auto &index = fieldIndexByKey();
    if (auto it = index.find(key); it != index.end())
        return it->second;
    return std::nullopt;
}

// The returned pointer refers into the static table, so it stays valid for the life of the
// program. It is nullptr exactly when recordFieldIndex finds nothing.
const RecordField *findRecordField(std::string_view key)
{
    if (auto i = recordFieldIndex(key))
        return &kFields[*i];
    return nullptr;
}

// Builds the value of a field for a fresh record. It is called once per field by the record
// state's reset, in table order.
RecordJson defaultValue(const RecordField &field)
{
    switch (field.kind) {
    case FieldKind::Text:
        // Text starts as the empty string, not null, matching the rule that text is never null.
        return RecordJson(std::string());
    case FieldKind::Real:
        // Stored as a JSON floating-point number even when it is whole, so 0.0 stays a real rather
        // than becoming the integer 0.
        return RecordJson(field.defaultReal);
    case FieldKind::BoolMap:
    case FieldKind::TextMap:
        // Both map kinds start as an empty object, so entry edits can index into them without a
        // null check.
        return RecordJson::object();
    case FieldKind::Choice:
    case FieldKind::Grade:
    case FieldKind::Side:
        // Choice, Grade and Side share one rule: the table's code as a string, or null when the
        // entry gives none. For example, visitType starts as "Diagnoza pierwszorazowa", while
        // disabilityLevel starts as null.
        return field.defaultCode ? RecordJson(field.defaultCode) : RecordJson();
    case FieldKind::Id:
    case FieldKind::Date:
        // Id comes from the opened row and Date stays unset until a date is entered, so both fall
        // through to null.
        break;
    }
    // Also reached by any value outside the enumerators, which then likewise yields null.
    return RecordJson();
}

bool isChoiceKind(FieldKind kind)
{
    // Grade and Side are choices with fixed code sets, so code that only needs to know whether a
    // value is an option code treats all three alike.
    return kind == FieldKind::Choice || kind == FieldKind::Grade || kind == FieldKind::Side;
}

bool isMapKind(FieldKind kind)
{
    // Both map kinds are JSON objects that differ only in the type of their values.
    return kind == FieldKind::BoolMap || kind == FieldKind::TextMap;
}

// Each name is a string literal, so the returned view never dangles. The labels are meant for QML
// and debugging output.
std::string_view kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Id:
        return "id";
    case FieldKind::Text:
        return "text";
    case FieldKind::Choice:
        return "choice";
    case FieldKind::Grade:
        return "grade";
    case FieldKind::Side:
        return "side";
    case FieldKind::Real:
        return "real";
    case FieldKind::BoolMap:
        return "boolMap";
    case FieldKind::TextMap:
        return "textMap";
    case FieldKind::Date:
        return "date";
    }
    // Reached only for a value outside the enumerators, which gets an empty view.
    return {};
}

// Same scheme as kindName: literal-backed views, one per section, in lower camel case.
std::string_view sectionName(FormSection section)
{
    switch (section) {
    case FormSection::StoredRow:
        return "storedRow";
    case FormSection::Interview:
        return "interview";
    case FormSection::AsiReflexes:
        return "asiReflexes";
    case FormSection::AsiSensory:
        return "asiSensory";
    case FormSection::OccupationalTherapy:
        return "occupationalTherapy";
    case FormSection::Physiotherapy:
        return "physiotherapy";
    case FormSection::Psychiatry:
        return "psychiatry";
    case FormSection::SpeechCognitiveBiomedical:
        return "speechCognitiveBiomedical";
    }
    // Reached only for a value outside the enumerators, which gets an empty view.
    return {};
}

} // namespace korvena
