/*
 * Tests for DraftStore, which keeps unsaved form contents encrypted under a string key next to the
 * patient records that DatabaseHelper stores. Drafts go in through writeSync, come back through
 * listSync as DraftRow values and go away through removeSync. Patient inserts and updates can take
 * a draft key, and the tests check that only a save that really stores a row deletes that draft. A
 * draft can also carry the patient id and a stamp from rowStampSync, and listSync compares that
 * stamp with the current row to set rowChanged. Other tests check that plain text never reaches
 * the file, and that drafts that cannot be decrypted are listed as unreadable and can still be
 * removed.
 */
#include "backend_test.h"
#include "storage_test_support.h"

#include "core/database/db_helper.h"
#include "core/database/draft_store.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

using namespace korvena;
using namespace korvena::test;

namespace {

// Shorthand for the shared DatabaseHelper singleton that every test here goes through.
DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

// ordered_json keeps the keys in insertion order, so dump gives the same string each time and
// tests can compare stored JSON with a fresh call byte for byte.
QString recordJson(const QString &name, const QString &note = {})
{
    nlohmann::ordered_json j;
    j["name"] = name.toStdString();
    j["atosController"] = note.toStdString();
    return QString::fromStdString(j.dump());
}

// Builds a write with a fixed therapist and page 3. By default it has no patient id and an empty
// base stamp, which is the case of a form for a new record.
DraftWrite draft(const QString &key, const QString &json, std::optional<qint64> patientId = std::nullopt,
    const QString &baseStamp = {})
{
    return DraftWrite { key, patientId, baseStamp, QStringLiteral("anna@example.com"), 3, json };
}

// Records a failure unless exactly one row came back. QList::value returns a default DraftRow on
// an empty list, so the test keeps running instead of crashing.
DraftRow only(const DbResult<QList<DraftRow>> &listed)
{
    EXPECT_TRUE(listed.ok()) << listed.error.toStdString();
    EXPECT_EQ(listed.value.size(), 1);
    return listed.value.value(0);
}

// Linear search by key that gives nullopt when the key is absent; tests use the optional's truth
// value to check whether a draft is present.
std::optional<DraftRow> find(const QList<DraftRow> &rows, const QString &key)
{
    for (const DraftRow &row : rows)
        if (row.key == key)
            return row;
    return std::nullopt;
}

// The second write under the same key must replace the whole row: both the JSON and the page of 5
// come back from it.
TEST_F(StorageTest, ADraftIsReplacedUnderItsKeyAndReadBackWhole)
{
    ASSERT_TRUE(DraftStore::writeSync(draft("k1", recordJson("Ala", "pierwszy"))).ok());
    DraftWrite second = draft("k1", recordJson("Ala", "drugi"));
    second.page = 5;
    ASSERT_TRUE(DraftStore::writeSync(second).ok());

    const DraftRow row = only(DraftStore::listSync());
    EXPECT_EQ(row.key, QStringLiteral("k1"));
    EXPECT_TRUE(row.readable);
    EXPECT_EQ(row.dataJson, recordJson("Ala", "drugi"));
    EXPECT_EQ(row.page, 5);
    EXPECT_EQ(row.therapist, QStringLiteral("anna@example.com"));
    EXPECT_FALSE(row.patientId.has_value());
    EXPECT_FALSE(row.rowChanged);
    EXPECT_FALSE(row.savedAt.isEmpty());

    // removeSync reports how many rows it deleted, so a second removal of the same key gives 0.
    EXPECT_EQ(DraftStore::removeSync("k1").value, 1);
    EXPECT_EQ(DraftStore::removeSync("k1").value, 0);
    EXPECT_TRUE(DraftStore::listSync().value.isEmpty());
}

TEST_P(BackendTest, ASuccessfulSaveRemovesItsDraftAndNothingElseDoes)
{
    // Insert of a new diagnosis.
    ASSERT_TRUE(DraftStore::writeSync(draft("new", recordJson("Nowy"))).ok());
    // A second draft under another key checks that a save removes only the draft it names.
    ASSERT_TRUE(DraftStore::writeSync(draft("other", recordJson("Inny"))).ok());
    // The third argument is the draft key; a successful insert deletes that draft.
    const auto inserted = db().insertPatientSync("Nowy", recordJson("Nowy"), "new");
    ASSERT_TRUE(inserted.ok());
    EXPECT_FALSE(find(DraftStore::listSync().value, "new"));
    EXPECT_TRUE(find(DraftStore::listSync().value, "other")) << "another form's draft stays";

    // Update of a stored one.
    ASSERT_TRUE(DraftStore::writeSync(draft("edit", recordJson("Nowy", "zmiana"), inserted.value)).ok());
    // The update returns 1 for the one row it stored, and with that it drops the draft "edit".
    EXPECT_EQ(db().updatePatientSync(inserted.value, "Nowy", recordJson("Nowy", "zmiana"), "edit").value, 1);
    EXPECT_FALSE(find(DraftStore::listSync().value, "edit"));

    // An update that stores nothing keeps the draft: the form still holds unsaved values.
    ASSERT_TRUE(DraftStore::writeSync(draft("gone", recordJson("X"), 9999)).ok());
    // Id 9999 has no row, so the update stores 0 rows and the draft "gone" must stay.
    EXPECT_EQ(db().updatePatientSync(9999, "X", recordJson("X"), "gone").value, 0);
    // Overwriting the stored data with text that is not valid data makes the next update of this
    // row come back as Unreadable.
    ASSERT_EQ(
        rawExec("UPDATE patients SET data_json = 'zepsute' WHERE id = " + QString::number(inserted.value)),
        QString());
    ASSERT_TRUE(DraftStore::writeSync(draft("refused", recordJson("Nowy"), inserted.value)).ok());
    EXPECT_EQ(db().updatePatientSync(inserted.value, "Nowy", recordJson("Nowy"), "refused").status,
        DbStatus::Unreadable);
    // Every draft whose save stored nothing is still listed, together with the unrelated one.
    const auto left = DraftStore::listSync().value;
    EXPECT_TRUE(find(left, "gone"));
    EXPECT_TRUE(find(left, "refused"));
    EXPECT_TRUE(find(left, "other"));
}

TEST_P(BackendTest, ADraftKnowsWhenItsRowChangedOrWentAway)
{
    // rowStampSync gives a stamp for an existing row and an empty optional for an id with no row.
    const qint64 id = db().insertPatientSync("Ola", recordJson("Ola")).value;
    const auto stamp = DraftStore::rowStampSync(id);
    ASSERT_TRUE(stamp.ok() && stamp.value);
    EXPECT_FALSE(DraftStore::rowStampSync(id + 1).value.has_value());

    // The draft is based on the stamp the row has now, so it starts out unchanged.
    ASSERT_TRUE(DraftStore::writeSync(draft("d", recordJson("Ola", "szkic"), id, *stamp.value)).ok());
    EXPECT_FALSE(only(DraftStore::listSync()).rowChanged);

    // Saving the row again gives it a new stamp, so the draft's base stamp no longer matches.
    ASSERT_EQ(db().updatePatientSync(id, "Ola", recordJson("Ola", "z innego okna")).value, 1);
    EXPECT_TRUE(only(DraftStore::listSync()).rowChanged) << "saved again after the form opened";

    // Writing the draft again with the fresh stamp clears the flag.
    ASSERT_TRUE(
        DraftStore::writeSync(draft("d", recordJson("Ola"), id, *DraftStore::rowStampSync(id).value)).ok());
    EXPECT_FALSE(only(DraftStore::listSync()).rowChanged);
    // Once the row is deleted the draft is reported as changed, and it still carries the patient
    // id.
    ASSERT_EQ(db().deletePatientSync(id).value, 1);
    const DraftRow row = only(DraftStore::listSync());
    EXPECT_TRUE(row.rowChanged) << "deleted";
    EXPECT_EQ(row.patientId, id);
}

TEST_F(StorageTest, TheDatabaseFileHoldsNoPlainTextOfADraft)
{
    // A word that appears nowhere else, so finding its UTF-8 bytes in any file can only mean plain
    // text.
    const QString word = QStringLiteral("Żurawinowy-kwiatuszek-7431");
    ASSERT_TRUE(DraftStore::writeSync(draft("p", recordJson(word, word + " obserwacja"))).ok());
    // A second write means the replaced version must not be left in clear either.
    ASSERT_TRUE(DraftStore::writeSync(draft("p", recordJson(word, word + " obserwacja 2"))).ok());
    db().close(); // the write-ahead log is folded into the file on close
    const QByteArray needle = word.toUtf8();
    for (const QString &name : QDir(dataDir()).entryList(QDir::Files))
        EXPECT_FALSE(fileBytes(QDir(dataDir()).filePath(name)).contains(needle)) << name.toStdString();
    // The draft still reads back after the close, so the searched files held it in a form that was
    // not plain text.
    EXPECT_EQ(only(DraftStore::listSync()).dataJson, recordJson(word, word + " obserwacja 2"));
}

TEST_F(StorageTest, ADraftIsNeverStoredInClearWhenTheCipherCannotWork)
{
    // With this 16-byte key the write is expected to fail.
    useKey(QByteArray("sixteen-bytes-ky"));
    const auto written = DraftStore::writeSync(draft("c", recordJson("Jawny")));
    EXPECT_FALSE(written.ok());
    // The failure must report the store's own encryption error, and no row may be written in clear
    // instead.
    EXPECT_EQ(written.error, DraftStore::encryptionFailedError());
    EXPECT_TRUE(DraftStore::listSync().value.isEmpty());
}

TEST_F(StorageTest, AnUnreadableDraftIsListedAndDiscardedWithNothingElseChanged)
{
    const qint64 id = db().insertPatientSync("Ewa", recordJson("Ewa")).value;
    ASSERT_TRUE(DraftStore::writeSync(draft("damaged", recordJson("Ewa", "a"), id)).ok());
    ASSERT_TRUE(DraftStore::writeSync(draft("good", recordJson("Piotr"))).ok());
    // This draft is stored under another key and cannot be decrypted once the test key is back.
    useKey(QByteArray(kOtherKey));
    ASSERT_TRUE(DraftStore::writeSync(draft("otherKey", recordJson("Obcy"))).ok());
    useKey(QByteArray(kTestKey));
    RawDb raw(databasePath());
    // Keeping only the first 30 characters and adding '!!' breaks the stored ciphertext of the
    // draft "damaged".
    ASSERT_EQ(
        raw.exec("UPDATE drafts SET data_json = substr(data_json, 1, 30) || '!!' WHERE key = 'damaged'"),
        QString());
    // Concatenated snapshots taken through a separate connection, used after the removal to show
    // that the other rows did not change.
    const QStringList patientsBefore = raw.column("SELECT name || data_json || created_at FROM patients");
    const QStringList goodBefore = raw.column("SELECT data_json || saved_at FROM drafts WHERE key = 'good'");

    const auto listed = DraftStore::listSync();
    ASSERT_TRUE(listed.ok());
    // Unreadable drafts are still listed, with empty data but with their save time.
    ASSERT_EQ(listed.value.size(), 3);
    for (const char *key : { "damaged", "otherKey" }) {
        const auto row = find(listed.value, key);
        ASSERT_TRUE(row) << key;
        EXPECT_FALSE(row->readable) << key;
        EXPECT_TRUE(row->dataJson.isEmpty());
        EXPECT_FALSE(row->savedAt.isEmpty());
    }
    EXPECT_TRUE(find(listed.value, "good")->readable);

    // The discarded draft belonged to patient id, yet removing it leaves that patient's record and
    // the good draft byte for byte unchanged.
    EXPECT_EQ(DraftStore::removeSync("damaged").value, 1);
    EXPECT_EQ(raw.column("SELECT name || data_json || created_at FROM patients"), patientsBefore);
    EXPECT_EQ(raw.column("SELECT data_json || saved_at FROM drafts WHERE key = 'good'"), goodBefore);
    EXPECT_EQ(db().getPatientSync(id).value->dataJson, recordJson("Ewa"));
}

} // namespace
