/*
 * Checks the fixed field table behind a record. Every key must be unique and be found at its own
 * position by both recordFieldIndex and findRecordField. Sample fields must carry the expected
 * kind and form section. A freshly built RecordState must serialize to a golden JSON file read
 * from the source tree, which pins the order and default value of all 161 fields at once.
 */
#include "core/record/record_json.h"
#include "core/record/record_schema.h"
#include "core/record/record_state.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <set>

namespace korvena {
namespace {

std::string readSourceFile(const char *relative)
{
    // The directory comes from an environment variable. If it is unset or the file cannot be
    // opened, the empty string returned makes the golden test stop at its first assertion instead
    // of comparing against nothing.
    QFile file(qEnvironmentVariable("KORVENA_TEST_SOURCE_DIR") + "/" + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed().toStdString();
}

TEST(RecordSchema, KeysAreUniqueAndFoundByName)
{
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < recordFields().size(); ++i) {
        const RecordField &field = recordFields()[i];
        // insert().second is false on a repeat, so a duplicated key fails and is printed by name.
        EXPECT_TRUE(seen.insert(field.key).second) << field.key;
        EXPECT_EQ(recordFieldIndex(field.key), i);
        EXPECT_EQ(findRecordField(field.key), &field);
    }
    EXPECT_EQ(seen.size(), 161u);
    // A key outside the table gives an empty index and a null field pointer, not a default entry.
    EXPECT_FALSE(recordFieldIndex("finalNotes"));
    EXPECT_EQ(findRecordField("clinicalConclusions"), nullptr);
}

TEST(RecordSchema, KindsAndSections)
{
    EXPECT_EQ(findRecordField("id")->kind, FieldKind::Id);
    EXPECT_EQ(findRecordField("id")->section, FormSection::StoredRow);
    EXPECT_EQ(findRecordField("atosLeftScale")->kind, FieldKind::Grade);
    EXPECT_EQ(findRecordField("atosLeftScale")->section, FormSection::AsiReflexes);
    EXPECT_EQ(findRecordField("eyePaperHoleScale")->kind, FieldKind::Side);
    EXPECT_EQ(findRecordField("selectedLevels")->kind, FieldKind::TextMap);
    EXPECT_EQ(findRecordField("selectedLevels")->section, FormSection::Psychiatry);
    EXPECT_EQ(findRecordField("observedGaitDefects")->section, FormSection::Physiotherapy);
    EXPECT_EQ(
        findRecordField("biomedicalObservationsController")->section, FormSection::SpeechCognitiveBiomedical);
    EXPECT_EQ(kindName(FieldKind::BoolMap), "boolMap");
    EXPECT_EQ(sectionName(FormSection::AsiSensory), "asiSensory");
}

// The golden file was written from the key table of the record's description, not from this code.
TEST(RecordSchema, NewRecordSerializedAtOnceMatchesGoldenText)
{
    const std::string golden = readSourceFile("tests/core/record/new_record.json");
    ASSERT_FALSE(golden.empty());
    RecordState state;
    const RecordJson record = state.serializeData();
    EXPECT_EQ(record.size(), 161u);
    EXPECT_EQ(encodeRecord(record), golden);
    // Serialization follows table order: it begins with id and ends with
    // biomedicalObservationsController.
    EXPECT_EQ(record.begin().key(), "id");
    EXPECT_EQ((--record.end()).key(), "biomedicalObservationsController");
}

} // namespace
} // namespace korvena
