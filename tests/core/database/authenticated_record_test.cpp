/*
 * Tests that stored records are authenticated and bound to their row. The tests write through
 * DatabaseHelper, then alter the stored data_json behind it and check how reads, the readable
 * check and updates react. A stored value is "v2:" followed by base64, and rowBinding(id) ties it
 * to its id, so a value copied to another row does not open. Values in the older form, made with
 * openSslEncrypt, still read, and the next save rewrites them in the v2 form.
 */
#include "storage_test_support.h"

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QDir>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace korvena;
using namespace korvena::test;

namespace {

// Every call reaches the same helper that the StorageTest fixture prepares.
DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

// ordered_json keeps the keys in insertion order, so each call dumps the same text and records can
// be compared as strings.
QString record(const QString &name)
{
    nlohmann::ordered_json j;
    j["name"] = name.toStdString();
    j["age"] = "6 lat";
    j["atosController"] = "napięcie obniżone";
    return QString::fromStdString(j.dump());
}

// accept only validates and never throws. Rows that cannot be opened come back as text that is not
// JSON.
bool isJson(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return nlohmann::json::accept(utf8.begin(), utf8.end());
}

// Reads the raw column through a separate connection, past the helper's decryption. value(0) gives
// an empty string when no row matches.
QString storedText(qint64 id)
{
    RawDb raw(QDir(AppConfig::dataDirectory()).filePath(DatabaseHelper::fileName()));
    return raw.column(QStringLiteral("SELECT data_json FROM patients WHERE id = %1").arg(id)).value(0);
}

// Writes through the helper's own connection with bound parameters, so the stored text needs no
// quoting. SQLITE_TRANSIENT makes SQLite copy the bytes.
void setStoredText(qint64 id, const QString &stored)
{
    db().withConnectionForTesting([&](sqlite3 *handle) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(handle, "UPDATE patients SET data_json = ?1 WHERE id = ?2", -1, &stmt, nullptr);
        const QByteArray utf8 = stored.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, id);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
    });
}

// Flips one bit of a stored row's text: a character of the prefix, or a byte of what it decodes to.
struct FlipCase {
    const char *name;
    bool inPrefix;
    qsizetype index; // prefix character, or decoded byte (negative: from the end)
};

// In the prefix, XOR 0x01 turns '2' into '3' at index 1 and ':' into ';' at index 2. In the body,
// the text after the three prefix characters is decoded, one byte is XORed with 0x10 and the bytes
// are re-encoded. The base64 stays well formed and only the authenticated bytes differ.
QString flipped(const QString &stored, const FlipCase &c)
{
    if (c.inPrefix) {
        QString s = stored;
        s[c.index] = QChar(char16_t(s[c.index].unicode() ^ 0x01));
        return s;
    }
    QByteArray bytes = QByteArray::fromBase64(stored.mid(3).toLatin1());
    const qsizetype at = c.index < 0 ? bytes.size() + c.index : c.index;
    bytes[at] = char(bytes[at] ^ 0x10);
    return QStringLiteral("v2:") + QString::fromLatin1(bytes.toBase64());
}

class FlippedStoredBit : public StorageTest, public ::testing::WithParamInterface<FlipCase> { };

TEST_P(FlippedStoredBit, RowListsAsUnreadableAndIsNeverOverwritten)
{
    // Another row is stored first, to show that the damage stays on one row. The tampered row,
    // inserted later, lists first.
    const qint64 other = db().insertPatientSync(QStringLiteral("Ola"), record(QStringLiteral("Ola"))).value;
    const qint64 id = db().insertPatientSync(QStringLiteral("Staś"), record(QStringLiteral("Staś"))).value;
    const QString tampered = flipped(storedText(id), GetParam());
    setStoredText(id, tampered);

    MessageCapture messages;
    const auto all = db().getAllPatientsSync();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.value.size(), 2);
    EXPECT_EQ(all.value[0].id, id);
    EXPECT_EQ(all.value[0].name, QStringLiteral("Staś"));
    EXPECT_FALSE(isJson(all.value[0].dataJson)) << "the home page lists it as unreadable";
    EXPECT_EQ(all.value[1].dataJson, record(QStringLiteral("Ola"))) << "the other row still reads";
    EXPECT_FALSE(db().isRowReadableSync(id).value);

    const auto update = db().updatePatientSync(id, QStringLiteral("Staś"), record(QStringLiteral("nowy")));
    EXPECT_EQ(update.status, DbStatus::Unreadable);
    EXPECT_TRUE(update.error.contains(QStringLiteral("zmieniona lub uszkodzona")));
    // The refused update left the tampered text exactly as it was.
    EXPECT_EQ(storedText(id), tampered);
    EXPECT_TRUE(db().isRowReadableSync(other).value);
    if (!GetParam().inPrefix)
        EXPECT_TRUE(messages.lines().join(u'\n').contains(QStringLiteral("zmieniony lub uszkodzony")));
}

// The nonce is the first 12 decoded bytes, the tag the last 16, the ciphertext between.
INSTANTIATE_TEST_SUITE_P(Places, FlippedStoredBit,
    ::testing::Values(FlipCase { "Ciphertext", false, 30 }, FlipCase { "Tag", false, -3 },
        FlipCase { "Nonce", false, 0 }, FlipCase { "PrefixVersion", true, 1 },
        FlipCase { "PrefixSeparator", true, 2 }),
    [](const auto &info) { return std::string(info.param.name); });

// A valid value copied from row a into row b does not open there, because its binding names a's
// id.
TEST_F(StorageTest, RecordMovedToAnotherRowDoesNotReadThere)
{
    const qint64 a = db().insertPatientSync(QStringLiteral("Ala"), record(QStringLiteral("Ala"))).value;
    const qint64 b = db().insertPatientSync(QStringLiteral("Bartek"), record(QStringLiteral("Bartek"))).value;
    const QString fromA = storedText(a);
    setStoredText(b, fromA);

    const auto moved = db().getPatientSync(b);
    ASSERT_TRUE(moved.ok() && moved.value);
    EXPECT_FALSE(isJson(moved.value->dataJson));
    EXPECT_FALSE(db().isRowReadableSync(b).value);
    EXPECT_EQ(db().updatePatientSync(b, QStringLiteral("Bartek"), record(QStringLiteral("B"))).status,
        DbStatus::Unreadable);
    EXPECT_EQ(storedText(b), fromA);
    EXPECT_EQ(db().getPatientSync(a).value->dataJson, record(QStringLiteral("Ala")));

    // Nor into a row that is deleted and whose id a new insert would have had.
    ASSERT_EQ(db().deletePatientSync(b).value, 1);
    // A new id never takes a deleted id's place, so copying a's text into this row fails too.
    const qint64 c = db().insertPatientSync(QStringLiteral("Celina"), record(QStringLiteral("C"))).value;
    EXPECT_NE(c, b);
    setStoredText(c, fromA);
    EXPECT_FALSE(db().isRowReadableSync(c).value);
}

// An older-form value is built with a fixed 16-byte IV of 0x2a and inserted by raw SQL. Its base64
// text holds no quote, so it sits in the literal as is.
TEST_F(StorageTest, OlderFormRowReadsAndIsRewrittenBoundToItsRowOnSave)
{
    // The helper must have opened the file, so that the table exists before the raw insert.
    ASSERT_TRUE(db().open().isEmpty());
    const QString older
        = openSslEncrypt(kTestKey, QByteArray(16, '\x2a'), record(QStringLiteral("Stary")).toUtf8());
    db().withConnectionForTesting([&](sqlite3 *handle) {
        const QByteArray sql = "INSERT INTO patients (name, data_json, created_at) VALUES ('Stary', '"
            + older.toLatin1() + "', '2023-01-01T10:00:00.000')";
        ASSERT_EQ(sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    });
    const auto all = db().getAllPatientsSync();
    ASSERT_EQ(all.value.size(), 1);
    const qint64 id = all.value[0].id;
    EXPECT_EQ(all.value[0].dataJson, record(QStringLiteral("Stary")));
    EXPECT_TRUE(db().isRowReadableSync(id).value);
    EXPECT_EQ(storedText(id), older) << "reading alone never rewrites";

    ASSERT_EQ(db().updatePatientSync(id, QStringLiteral("Stary"), record(QStringLiteral("Nowy"))).value, 1);
    const QString rewritten = storedText(id);
    EXPECT_TRUE(rewritten.startsWith(QLatin1String("v2:")));
    // The rewritten value opens only with this row's binding and holds the new record.
    EXPECT_EQ(openSslOpenAuthenticated(kTestKey, rewritten, rowBinding(id)),
        record(QStringLiteral("Nowy")).toUtf8());
    EXPECT_EQ(db().getPatientSync(id).value->dataJson, record(QStringLiteral("Nowy")));
}

// The insert fills data_json once the row exists, as the trigger in the next test shows. This
// checks that the value is bound to the id that results and that no row stays empty.
TEST_F(StorageTest, NewRowIsBoundToTheIdItGetsAndNeverStoredEmpty)
{
    const qint64 first = db().insertPatientSync(QStringLiteral("A"), record(QStringLiteral("A"))).value;
    ASSERT_EQ(db().deletePatientSync(first).value, 1);
    // Ids are never reused, so the binding of a deleted row never matches a later one.
    const qint64 id = db().insertPatientSync(QStringLiteral("B"), record(QStringLiteral("B"))).value;
    EXPECT_GT(id, first);
    const QString stored = storedText(id);
    EXPECT_EQ(
        openSslOpenAuthenticated(kTestKey, stored, rowBinding(id)), record(QStringLiteral("B")).toUtf8());
    // The binding of the deleted row's id does not open the new row's value.
    EXPECT_FALSE(openSslOpenAuthenticated(kTestKey, stored, rowBinding(first)).has_value());
    RawDb raw(databasePath());
    EXPECT_EQ(raw.column("SELECT count(*) FROM patients WHERE data_json = ''"), QStringList { "0" });
}

// A trigger refuses every update of data_json. The insert fills that column by such an update, so
// the insert fails, and the rollback must leave no row at all.
TEST_F(StorageTest, InsertThatCannotCompleteLeavesNoEmptyRow)
{
    ASSERT_TRUE(db().open().isEmpty());
    // The fill of the new row fails: the whole insert is rolled back.
    db().withConnectionForTesting([](sqlite3 *handle) {
        ASSERT_EQ(sqlite3_exec(handle,
                      "CREATE TRIGGER refuse_fill BEFORE UPDATE OF data_json ON patients "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                      nullptr, nullptr, nullptr),
            SQLITE_OK);
    });
    const auto insert = db().insertPatientSync(QStringLiteral("X"), record(QStringLiteral("X")));
    EXPECT_FALSE(insert.ok());
    RawDb raw(databasePath());
    EXPECT_EQ(raw.column("SELECT count(*) FROM patients"), QStringList { "0" });
}

} // namespace
