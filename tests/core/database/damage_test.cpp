#include "damaged_record.h"
#include "storage_test_support.h"

#include "core/database/db_helper.h"

#include <nlohmann/json.hpp>

using namespace korvena;
using namespace korvena::test;

namespace {

DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

// Five rows written through the storage.
void storeFive()
{
    for (char letter = 'A'; letter <= 'E'; ++letter)
        ASSERT_TRUE(db().insertPatientSync(QString(QChar(letter)), bigRecord(letter)).ok());
}

} // namespace

TEST_F(StorageTest, DamageInTheMiddleShowsOnItsRowAndTheOthersStillList)
{
    storeFive();
    EXPECT_EQ(db().checkIntegritySync().value, QString());
    ASSERT_TRUE(breakStoredRecord(databasePath(), 'C'));

    // Opening reads no more than the header: it succeeds, and so does the list.
    EXPECT_EQ(db().open(), QString());
    const auto all = db().getAllPatientsSync();
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    ASSERT_EQ(all.value.size(), 5);
    for (const PatientRow &row : all.value) {
        SCOPED_TRACE(row.name.toStdString());
        const char letter = row.name.at(0).toLatin1();
        if (letter == 'C') {
            // Not valid JSON: the home page marks the entry as unreadable.
            EXPECT_FALSE(nlohmann::json::accept(row.dataJson.toStdString()));
            EXPECT_FALSE(db().isRowReadableSync(row.id).value);
        } else {
            EXPECT_EQ(row.dataJson, bigRecord(letter));
        }
    }

    // The background check reports what it found.
    const auto check = db().checkIntegritySync();
    ASSERT_TRUE(check.ok()) << check.error.toStdString();
    EXPECT_FALSE(check.value.isEmpty());
}

TEST_F(StorageTest, IntegrityCheckOfAMissingFileFindsNothing)
{
    db().close();
    const auto check = db().checkIntegritySync();
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.value, QString());
}
