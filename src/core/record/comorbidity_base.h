#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace korvena {

class RecordView;

// One classification level of a disease; `functionalDescription` says how a child at this level
// copes day to day (no screen shows it yet).
struct DiseaseLevel {
    const char *id;
    const char *label;
    const char *siImplications;
    const char *functionalDescription;
};

// One disease of the comorbidity selector. Only `id` and the level's id are stored in a record.
struct Comorbidity {
    const char *id;
    const char *name;
    const char *icdCode;
    std::span<const DiseaseLevel> levels; // in display order; empty when the disease has none

    bool hasLevels() const { return !levels.empty(); }
};

// The eight diseases in screen order.
std::span<const Comorbidity> comorbidityBase();

// nullptr for an id outside the base.
const Comorbidity *findComorbidity(QStringView id);
// nullptr when the disease has no level of that id.
const DiseaseLevel *findDiseaseLevel(const Comorbidity &disease, QStringView levelId);

// What a reader sees for a stored selection. An id or a level the base does not know (an older or
// hand-edited record) reads as it is stored.
// "Spektrum Autyzmu (ASD) — ICD-11: 6A02"
QString comorbidityTitle(const QString &id);
// "ICD-11: 6A02"
QString comorbidityCode(const QString &id);
// "Stopień 2 (Wymagający znacznego wsparcia)"
QString comorbidityLevelLabel(const QString &diseaseId, const QString &levelId);

// The ids whose flag in "selectedDiseases" is true, in the map's order; blank ids are skipped.
QStringList selectedComorbidities(const RecordView &record);
// The level stored for a disease in "selectedLevels" as printed; nothing when absent or blank.
std::optional<QString> selectedLevel(const RecordView &record, const QString &diseaseId);

// One line per disease selected in the record, in the map's order: the title, then
// ", Poziom: " and the level's label when a level is stored for it.
QStringList comorbidityDigest(const RecordView &record);

} // namespace korvena
