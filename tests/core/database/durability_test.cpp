/*
 * Tests that DatabaseHelper's SQLite storage loses no committed data and fails clearly under a
 * process kill, a full disk, locks held by another connection, and damaged files. For the kill
 * test, a separate probe program inserts rows and prints each committed id and sequence number.
 * The test kills it with SIGKILL and checks that every reported row survives and decrypts. The
 * page-count limits, the lock holders and the damage functions are applied through a raw
 * connection or the testing hook, and afterwards the data is read back through the helper.
 * LockedDatabase and DamagedFile are parameterised with a table of cases, and each case is named
 * after its name field.
 */
#include "storage_test_support.h"

#include "core/database/db_helper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <csignal>
#include <thread>

using namespace korvena;
using namespace korvena::test;

namespace {

// Shorthand for the shared DatabaseHelper singleton.
DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

// Makes the JSON about 8000 characters long so that one record needs new pages, which a page-count
// cap will refuse.
QString bigRecord(int seq)
{
    return QStringLiteral("{\"seq\":%1,\"notes\":\"%2\"}").arg(seq).arg(QString(8000, u'a'));
}

TEST_F(StorageTest, ProcessKilledDuringInsertsLeavesEveryCommittedRow)
{
    QProcess writer;
    // The probe prints one "id seq" line for each row it has committed.
    writer.start(QStringLiteral(KORVENA_STORAGE_PROBE), { "insert-loop", dataDir() });
    ASSERT_TRUE(writer.waitForStarted(10000));
    QList<std::pair<qint64, long>> committed; // id, sequence number
    QByteArray pending;
    // Stops after 60 reported rows, or earlier if the probe exits by itself.
    while (committed.size() < 60 && writer.state() == QProcess::Running) {
        writer.waitForReadyRead(10000);
        pending += writer.readAllStandardOutput();
        // Only whole lines are parsed; a partial line stays in pending until its newline arrives.
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QList<QByteArray> parts = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            committed.append({ parts.value(0).toLongLong(), parts.value(1).toLong() });
        }
    }
    // SIGKILL gives the probe no chance to close the database or finish a transaction.
    ASSERT_EQ(::kill(pid_t(writer.processId()), SIGKILL), 0) << writer.readAllStandardError().toStdString();
    writer.waitForFinished(10000);
    ASSERT_GE(committed.size(), 60);

    {
        RawDb raw(databasePath());
        EXPECT_EQ(raw.column("PRAGMA integrity_check"), QStringList { "ok" });
    }
    const auto all = db().getAllPatientsSync();
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    QHash<qint64, QString> byId;
    for (const PatientRow &row : all.value)
        byId.insert(row.id, row.dataJson);
    // There can be more rows than were reported, because the probe may have committed rows whose
    // lines were never read.
    EXPECT_GE(byId.size(), committed.size());
    for (const auto &[id, seq] : committed) {
        ASSERT_TRUE(byId.contains(id)) << "committed row " << id << " lost";
        // With exceptions off, invalid JSON comes back as a discarded value instead of throwing;
        // -1 as the default for "seq" marks a row that has no sequence number.
        const auto json = nlohmann::json::parse(byId.value(id).toStdString(), nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << "row " << id << " does not decrypt";
        EXPECT_EQ(json.value("seq", -1L), seq);
    }
}

TEST_F(StorageTest, FullDiskFailsTheWriteAndKeepsEarlierRows)
{
    const qint64 kept = db().insertPatientSync(QStringLiteral("Ala"), bigRecord(1)).value;
    ASSERT_GT(kept, 0);
    // SQLite never lowers max_page_count below the current size of the file, so this caps the file
    // where it is now and any write that needs a new page fails.
    ASSERT_TRUE(db().withConnectionForTesting([](sqlite3 *handle) {
                        sqlite3_exec(handle, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
                    })
                    .isEmpty());

    const auto insert = db().insertPatientSync(QStringLiteral("Bartek"), bigRecord(2));
    EXPECT_FALSE(insert.ok());
    EXPECT_EQ(insert.status, DbStatus::Failed);
    // SQLite's full-database error text is expected to appear in the message.
    EXPECT_TRUE(insert.error.contains(QStringLiteral("full"))) << insert.error.toStdString();
    // A record twice as large must fail on update as well, and the stored record must stay as it
    // was.
    const auto update = db().updatePatientSync(kept, QStringLiteral("Ala"), bigRecord(3) + bigRecord(4));
    EXPECT_FALSE(update.ok());

    const auto all = db().getAllPatientsSync();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.value.size(), 1);
    EXPECT_EQ(all.value[0].dataJson, bigRecord(1));

    // Lifting the cap must let the same insert succeed, with an intact file afterwards.
    db().withConnectionForTesting([](sqlite3 *handle) {
        sqlite3_exec(handle, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(db().insertPatientSync(QStringLiteral("Bartek"), bigRecord(2)).ok());
    RawDb raw(databasePath());
    EXPECT_EQ(raw.column("PRAGMA integrity_check"), QStringList { "ok" });
}

// One way for a second connection to hold the database, and whether reads are still expected to
// succeed while it does.
struct LockCase {
    const char *name;
    const char *holderSql; // run by the other program, which then keeps its lock
    bool readsStillWork;
    bool holderOpensFirst; // the other program had the file before this one opened it
};

// Combines the storage fixture with a LockCase parameter.
class LockedDatabase : public StorageTest, public ::testing::WithParamInterface<LockCase> { };

TEST_P(LockedDatabase, GivesErrorsAfterWaitingAndLosesNothing)
{
    const qint64 kept = db().insertPatientSync(QStringLiteral("Ala"), QStringLiteral("{\"a\":1}")).value;
    // A short busy timeout means each blocked call gives up after about 200 ms.
    db().setBusyTimeout(std::chrono::milliseconds(200));
    // Closing first makes the helper reopen the file while the other connection already holds it.
    if (GetParam().holderOpensFirst)
        db().close();
    {
        RawDb other(databasePath());
        ASSERT_EQ(other.exec(QString::fromLatin1(GetParam().holderSql)), QString());

        const auto insert = db().insertPatientSync(QStringLiteral("Bartek"), QStringLiteral("{}"));
        EXPECT_FALSE(insert.ok());
        EXPECT_TRUE(insert.error.contains(QStringLiteral("locked"))) << insert.error.toStdString();
        EXPECT_FALSE(db().updatePatientSync(kept, QStringLiteral("X"), QStringLiteral("{}")).ok());
        EXPECT_FALSE(db().deletePatientSync(kept).ok());
        const auto read = db().getAllPatientsSync();
        EXPECT_EQ(read.ok(), GetParam().readsStillWork) << read.error.toStdString();
    }
    const auto all = db().getAllPatientsSync();
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    ASSERT_EQ(all.value.size(), 1);
    EXPECT_EQ(all.value[0].dataJson, QStringLiteral("{\"a\":1}"));
    EXPECT_TRUE(db().insertPatientSync(QStringLiteral("Bartek"), QStringLiteral("{}")).ok());
}

// In exclusive locking mode SQLite keeps its lock after COMMIT until the connection closes, so the
// UPDATE leaves the holder locking the file even though its transaction has ended.
INSTANTIATE_TEST_SUITE_P(Holders, LockedDatabase,
    ::testing::Values(LockCase { "ExclusiveTransaction", "BEGIN EXCLUSIVE", true, false },
        LockCase { "ExclusiveLockingMode",
            "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
            "UPDATE patients SET name = name; COMMIT",
            false, true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StorageTest, BriefLockIsWaitedFor)
{
    // The database is opened first, so the wait being tested is for the write and not for opening
    // the file.
    ASSERT_TRUE(db().open().isEmpty());
    RawDb other(databasePath());
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), QString());
    // The other connection commits after 300 ms; the insert passes only if the helper waits longer
    // than that.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.exec("COMMIT");
    });
    const auto insert = db().insertPatientSync(QStringLiteral("Cierpliwa"), QStringLiteral("{}"));
    release.join();
    EXPECT_TRUE(insert.ok()) << insert.error.toStdString();
}

// A named function that writes a damaged file at the database path before the helper opens it.
struct DamagedCase {
    const char *name;
    void (*damage)(const QString &path);
};

class DamagedFile : public StorageTest, public ::testing::WithParamInterface<DamagedCase> { };

// Two rounds check that the first failure neither repairs nor recreates the file, and that the
// error text keeps containing the given word.
TEST_P(DamagedFile, FailsClearlyAndIsNeverWritten)
{
    QDir().mkpath(dataDir());
    GetParam().damage(databasePath());
    const QByteArray before = fileBytes(databasePath());
    ASSERT_FALSE(before.isEmpty());

    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto read = db().getAllPatientsSync();
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QStringLiteral("uszkodzony"))) << read.error.toStdString();
        EXPECT_FALSE(db().insertPatientSync(QStringLiteral("Nowy"), QStringLiteral("{}")).ok());
    }
    // The file must stay byte for byte the same, and no write-ahead log may have been created next
    // to it.
    EXPECT_EQ(fileBytes(databasePath()), before);
    EXPECT_FALSE(QFile::exists(databasePath() + QStringLiteral("-wal")));
}

// Writes about 2 KB of repeated plain text, which is not a SQLite file at all.
void writeText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("To nie jest baza danych, tylko notatka terapeuty. ").repeated(40));
}

// Builds a real SQLite file with a patients table, user_version 2 and twenty rows of 3000
// characters, so the damage falls inside valid pages.
void corruptPages(const QString &path)
{
    {
        RawDb raw(path);
        raw.exec("CREATE TABLE patients (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                 "data_json TEXT NOT NULL, created_at TEXT NOT NULL); PRAGMA user_version = 2");
        for (int i = 0; i < 20; ++i)
            raw.exec(QStringLiteral("INSERT INTO patients (name, data_json, created_at) "
                                    "VALUES ('n', '%1', '2024-01-01T00:00:00.000')")
                         .arg(QString(3000, u'x')));
    }
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    // The offset treats pages as 4096 bytes long, so the write lands on the second page.
    f.seek(4096 + 8); // inside the table's root page, below its header
    f.write(QByteArray(2000, '\xA5'));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile,
    ::testing::Values(
        DamagedCase { "NotADatabase", writeText }, DamagedCase { "CorruptPages", corruptPages }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
