#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace korvena {

// The record as it travels between the form, the engine, storage and reports.
using RecordJson = nlohmann::ordered_json;

enum class FieldKind {
    Id, // row id of the stored diagnosis, taken from the opened record
    Text, // never null
    Choice, // stored option code or null
    Grade, // choice with codes "0".."4"
    Side, // choice with codes "P", "L", "Obie"
    Real, // always a JSON real
    BoolMap, // object of text -> boolean
    TextMap, // object of text -> text
    Date, // ISO-8601 local date-time text or null
};

// The form page area whose section edits a key.
enum class FormSection {
    StoredRow, // not edited: set from the opened row
    Interview,
    AsiReflexes,
    AsiSensory,
    OccupationalTherapy,
    Physiotherapy,
    Psychiatry,
    SpeechCognitiveBiomedical,
};

struct RecordField {
    std::string_view key;
    FieldKind kind;
    FormSection section;
    const char *defaultCode = nullptr; // a choice's default code; nullptr means null
    double defaultReal = 0.0;
};

inline constexpr std::size_t kRecordFieldCount = 161;

// The record's keys in their stored order. The only list of keys there is.
std::span<const RecordField, kRecordFieldCount> recordFields();

// Position of `key` in recordFields(), or nothing for a key outside the table.
std::optional<std::size_t> recordFieldIndex(std::string_view key);
const RecordField *findRecordField(std::string_view key);

// Value of a new diagnosis: "" for texts, {} for maps, the real default, the code or null.
RecordJson defaultValue(const RecordField &field);

bool isChoiceKind(FieldKind kind); // Choice, Grade or Side
bool isMapKind(FieldKind kind); // BoolMap or TextMap

// Lower-case names for QML and debugging: "id", "text", "choice", "grade", "side", "real",
// "boolMap", "textMap", "date"; and "storedRow", "interview", "asiReflexes", "asiSensory",
// "occupationalTherapy", "physiotherapy", "psychiatry", "speechCognitiveBiomedical".
std::string_view kindName(FieldKind kind);
std::string_view sectionName(FormSection section);

// Keys with rules of their own.
namespace recordkey {
inline constexpr std::string_view id = "id";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view age = "age";
inline constexpr std::string_view visitType = "visitType";
inline constexpr std::string_view birthDate = "birthDate";
inline constexpr std::string_view observedGaitDefects = "observedGaitDefects";
} // namespace recordkey

} // namespace korvena
