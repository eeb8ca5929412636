/*
 * Builds a test record that sets a value for every field that recordFields lists, with the value
 * chosen by the field's kind. Text and choice values embed the key, so each differs, and the text
 * adds quotes and a newline to test escaping. The gait-defects map gets a real defect id, and
 * other bool maps get free-text entries, one true and one false.
 */
#pragma once

#include "core/record/record_schema.h"

#include <string>

namespace korvena::test {

// A record with every key of the table holding a value of its kind, Polish text included,
// and two keys outside the table after them.
inline RecordJson filledRecord()
{
    RecordJson record = RecordJson::object();
    for (const RecordField &field : recordFields()) {
        const std::string key(field.key);
        // The switch has no default, so a kind without a case leaves its key unset.
        switch (field.kind) {
        case FieldKind::Id:
            // Every Id field gets the same number.
            record[key] = 42;
            break;
        case FieldKind::Text:
            record[key] = "Zażółć gęślą jaźń – " + key + " \"cytat\"\n";
            break;
        case FieldKind::Choice:
            record[key] = "umiarkowane " + key;
            break;
        case FieldKind::Grade:
            record[key] = "3";
            break;
        case FieldKind::Side:
            record[key] = "Obie";
            break;
        case FieldKind::Real:
            record[key] = 2.5;
            break;
        case FieldKind::BoolMap:
            record[key] = key == recordkey::observedGaitDefects
                ? RecordJson { { "chod_marynarski", true } }
                : RecordJson { { "Słuchawki wygłuszające", true }, { "Brak adaptacji", false } };
            break;
        case FieldKind::TextMap:
            // Disease ids mapped to their level ids, as selectedLevels stores them.
            record[key] = { { "asd", "asd_2" }, { "adhd", "adhd_1" } };
            break;
        case FieldKind::Date:
            record[key] = "2018-03-05T00:00:00.000";
            break;
        }
    }
    record["clinicalConclusions"] = "Wnioski: obniżona modulacja";
    record["selectedDiagnosticCodes"] = { "6A02", "F84.0" };
    return record;
}

} // namespace korvena::test
