/*
 * Tests DatabaseHelper's storage of patient rows. It covers schema creation and the upgrade to
 * user_version 5 with a drafts table, the counts reported by insert, update and delete, and list
 * order with the latest saved row on top. It also covers values bound to row ids, the refusal to
 * overwrite rows that do not open, sync calls and future-based calls with the threads their
 * results arrive on, timestamp formatting, a retry after a failed open, and reading across
 * processes. BackendTest cases run on both the local file and a server database; StorageTest cases
 * use the local file only.
 */
#include "backend_test.h"
#include "storage_test_support.h"

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <ctime>

using namespace korvena;
using namespace korvena::test;

namespace {

DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

// This is the exact table SQL a fresh file must hold, and the table that version 1 and 2 files are
// built with. AUTOINCREMENT is the SQLite feature that keeps deleted ids from being handed out
// again.
const char kCreateTable[]
    = "CREATE TABLE patients (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
      "data_json TEXT NOT NULL, created_at TEXT NOT NULL)";

// Polish letters and an escaped quote exercise the encoding. The word "Napięcie" is later checked
// to be absent from the stored text.
QString record(const QString &name)
{
    nlohmann::ordered_json j;
    j["name"] = name.toStdString();
    j["visitType"] = "pierwsza";
    j["atosController"] = "Napięcie mięśniowe obniżone, \"ostrożnie\"";
    return QString::fromStdString(j.dump());
}

// No file exists before this call. Reading alone creates the file at version 5, with the patients
// table in exactly this form and an empty drafts table.
TEST_F(StorageTest, FreshInstallationCreatesTheTableOnFirstRead)
{
    const auto all = db().getAllPatientsSync();
    ASSERT_TRUE(all.ok()) << all.error.toStdString();
    EXPECT_TRUE(all.value.isEmpty());
    ASSERT_TRUE(QFile::exists(databasePath()));

    RawDb raw(databasePath());
    EXPECT_EQ(raw.column("PRAGMA user_version"), QStringList { "5" });
    EXPECT_EQ(
        raw.column("SELECT sql FROM sqlite_master WHERE name = 'patients'"), QStringList { kCreateTable });
    EXPECT_EQ(raw.column("SELECT count(*) FROM drafts"), QStringList { "0" });
}

// b is inserted later and lists first; updating a then moves it above b.
TEST_P(BackendTest, UpdateMovesTheRowToTheTopAndRowsCarryDecryptedRecords)
{
    const auto a = db().insertPatientSync(QStringLiteral("Ala"), record(QStringLiteral("Ala")));
    const auto b = db().insertPatientSync(QStringLiteral("Bartek"), record(QStringLiteral("Bartek")));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_LT(a.value, b.value);
    EXPECT_EQ(db().getAllPatientsSync().value.first().id, b.value);

    const auto updated
        = db().updatePatientSync(a.value, QStringLiteral("Alicja"), record(QStringLiteral("Alicja")));
    ASSERT_TRUE(updated.ok()) << updated.error.toStdString();
    EXPECT_EQ(updated.value, 1);

    const auto all = db().getAllPatientsSync();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.value.size(), 2);
    EXPECT_EQ(all.value[0].id, a.value);
    EXPECT_EQ(all.value[0].name, QStringLiteral("Alicja"));
    EXPECT_EQ(all.value[0].dataJson, record(QStringLiteral("Alicja")));
    EXPECT_EQ(all.value[1].id, b.value);
    EXPECT_EQ(all.value[1].dataJson, record(QStringLiteral("Bartek")));
    // createdAt has milliseconds and may carry three more digits of microseconds.
    const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?$"));
    for (const PatientRow &row : all.value)
        EXPECT_TRUE(stamp.match(row.createdAt).hasMatch()) << row.createdAt.toStdString();

    // The map uses the column names, data_json among them.
    const QVariantMap map = all.value[1].toVariantMap();
    EXPECT_EQ(map.value("id").toLongLong(), b.value);
    EXPECT_EQ(map.value("data_json").toString(), record(QStringLiteral("Bartek")));

    // What is stored is the stored form, not the child's record.
    const QStringList ids = rawColumn("SELECT id FROM patients ORDER BY id");
    const QStringList stored = rawColumn("SELECT data_json FROM patients ORDER BY id");
    ASSERT_EQ(stored.size(), 2);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        EXPECT_FALSE(stored[i].contains(QStringLiteral("Napięcie")));
        EXPECT_TRUE(
            openSslOpenAuthenticated(kTestKey, stored[i], rowBinding(ids[i].toLongLong())).has_value());
    }
}

TEST_P(BackendTest, DeletingTwiceReportsOneThenZeroAndMissingIdsChangeNothing)
{
    const auto id = db().insertPatientSync(QStringLiteral("Ola"), record(QStringLiteral("Ola"))).value;
    EXPECT_EQ(db().deletePatientSync(id).value, 1);
    const auto again = db().deletePatientSync(id);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.value, 0);
    // Updating a missing id is not an error: it succeeds with 0 rows, unlike a row that cannot be
    // opened.
    const auto update = db().updatePatientSync(id, QStringLiteral("Ola"), record(QStringLiteral("Ola")));
    EXPECT_TRUE(update.ok());
    EXPECT_EQ(update.value, 0);
    EXPECT_TRUE(db().getAllPatientsSync().value.isEmpty());
    // Ids are never reused.
    EXPECT_GT(db().insertPatientSync(QStringLiteral("Ela"), QStringLiteral("{}")).value, id);
}

// The label names the instance; the name is stored and read back.
struct NameCase {
    const char *label;
    QString name;
};

class StoredNames : public StorageTest, public ::testing::WithParamInterface<NameCase> { };

// Saving name + name through an update checks that updates also keep the text unchanged.
TEST_P(StoredNames, AreReadBackUnchanged)
{
    const QString name = GetParam().name;
    const auto id = db().insertPatientSync(name, record(name));
    ASSERT_TRUE(id.ok()) << id.error.toStdString();
    const auto all = db().getAllPatientsSync();
    ASSERT_EQ(all.value.size(), 1);
    EXPECT_EQ(all.value[0].name, name);
    EXPECT_EQ(all.value[0].dataJson, record(name));
    ASSERT_EQ(db().updatePatientSync(id.value, name + name, record(name)).value, 1);
    EXPECT_EQ(db().getAllPatientsSync().value.value(0).name, name + name);
}

// The SQL-like name must come back as plain text, with the table still in place for the read that
// follows. The empty QString must be stored as a name too.
INSTANTIATE_TEST_SUITE_P(Names, StoredNames,
    ::testing::Values(NameCase { "Quotes", QStringLiteral("O'Neil \"Kuba\"") },
        NameCase { "Polish", QStringLiteral("Zażółć Gęślą Jaźń") },
        NameCase { "SqlText", QStringLiteral("x'); DROP TABLE patients; --") },
        NameCase { "Empty", QString() }),
    [](const auto &info) { return std::string(info.param.label); });

// A row holding plain JSON is read as it is and counts as readable.
TEST_P(BackendTest, PlainJsonRowIsReadUnchangedAndMayBeUpdated)
{
    ASSERT_TRUE(db().open().isEmpty());
    ASSERT_EQ(rawExec("INSERT INTO patients (name, data_json, created_at) "
                      "VALUES ('Stary', '{\"name\":\"Stary\"}', '2023-01-01T10:00:00.000')"),
        QString());
    const auto all = db().getAllPatientsSync();
    ASSERT_EQ(all.value.size(), 1);
    EXPECT_EQ(all.value[0].dataJson, QStringLiteral("{\"name\":\"Stary\"}"));
    EXPECT_EQ(all.value[0].createdAt, QStringLiteral("2023-01-01T10:00:00.000"));
    EXPECT_TRUE(db().isRowReadableSync(all.value[0].id).value);
    // Because the plain row is readable, an update is allowed and replaces it.
    EXPECT_EQ(
        db().updatePatientSync(all.value[0].id, QStringLiteral("Stary"), record(QStringLiteral("Stary")))
            .value,
        1);
}

// Version 1 and 2 files are built by hand with the original table and no drafts table. The first
// read upgrades each to version 5 and adds drafts, while the rows and their created_at stay as
// they were.
TEST_F(StorageTest, OlderFilesAreUpgradedWithTheirRowsKept)
{
    for (const char *version : { "1", "2" }) {
        SCOPED_TRACE(version);
        // The helper is closed before the folder is removed, so the next call opens the newly
        // built file.
        db().close();
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
        {
            RawDb raw(databasePath());
            ASSERT_EQ(raw.exec(QString::fromLatin1(kCreateTable)), QString());
            ASSERT_EQ(raw.exec(QStringLiteral("INSERT INTO patients (name, data_json, created_at) VALUES "
                                              "('Jeden', '{\"n\":1}', '2022-05-01T08:00:00.000'), "
                                              "('Dwa', '{\"n\":2}', '2022-06-01T08:00:00.000'); "
                                              "PRAGMA user_version = %1;")
                                   .arg(QLatin1String(version))),
                QString());
        }
        const auto all = db().getAllPatientsSync();
        ASSERT_TRUE(all.ok()) << all.error.toStdString();
        ASSERT_EQ(all.value.size(), 2);
        EXPECT_EQ(all.value[0].name, QStringLiteral("Dwa"));
        EXPECT_EQ(all.value[1].dataJson, QStringLiteral("{\"n\":1}"));
        // The helper is closed again, so the raw connection reads the upgraded file on its own.
        db().close();
        RawDb raw(databasePath());
        EXPECT_EQ(raw.column("PRAGMA user_version"), QStringList { "5" });
        EXPECT_EQ(raw.column("SELECT count(*) FROM drafts"), QStringList { "0" });
        EXPECT_EQ(raw.column("SELECT created_at FROM patients ORDER BY id"),
            (QStringList { "2022-05-01T08:00:00.000", "2022-06-01T08:00:00.000" }));
    }
}

TEST_P(BackendTest, UnreadableRecordIsNeverOverwrittenByItsReplacement)
{
    const QString original = record(QStringLiteral("Zosia"));
    const qint64 id = db().insertPatientSync(QStringLiteral("Zosia"), original).value;
    const QStringList storedBefore = rawColumn("SELECT data_json FROM patients");

    // The row was stored with kTestKey, so with this key it does not open.
    useKey(QByteArray(kOtherKey)); // a run with the wrong key: the home page shows "Błąd odczytu"
    const auto readable = db().isRowReadableSync(id);
    ASSERT_TRUE(readable.ok());
    EXPECT_FALSE(readable.value);
    const auto update = db().updatePatientSync(id, QStringLiteral("Zosia"), record(QStringLiteral("nowa")));
    EXPECT_FALSE(update.ok());
    EXPECT_EQ(update.status, DbStatus::Unreadable);
    // The message is the helper's fixed text for a record that does not open.
    EXPECT_EQ(update.error, DatabaseHelper::unreadableRecordError());
    EXPECT_EQ(rawColumn("SELECT data_json FROM patients"), storedBefore);

    // Saving it as a new diagnosis still works, and the right key opens the old one.
    EXPECT_TRUE(db().insertPatientSync(QStringLiteral("Zosia"), record(QStringLiteral("nowa"))).ok());
    useKey(QByteArray(kTestKey));
    EXPECT_TRUE(db().isRowReadableSync(id).value);
    const auto all = db().getAllPatientsSync().value;
    ASSERT_EQ(all.size(), 2);
    // The new insert lists first, so the untouched original record is second.
    EXPECT_EQ(all[1].dataJson, original);
}

TEST_P(BackendTest, GarbageRowIsUnreadableAndMissingRowIsNot)
{
    ASSERT_TRUE(db().open().isEmpty());
    ASSERT_EQ(rawExec("INSERT INTO patients (name, data_json, created_at) VALUES ('X', 'nie json', "
                      "'2020-01-01T00:00:00.000')"),
        QString());
    const qint64 id = db().getAllPatientsSync().value.value(0).id;
    // "nie json" neither opens nor is JSON, so updating it is refused.
    EXPECT_EQ(
        db().updatePatientSync(id, QStringLiteral("X"), QStringLiteral("{}")).status, DbStatus::Unreadable);
    // A missing id gives an ok result with false, not an error.
    const auto missing = db().isRowReadableSync(id + 100);
    EXPECT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value);
}

TEST_P(BackendTest, OneRowIsReadBackDecryptedAndAMissingRowIsNone)
{
    const QString ola = record(QStringLiteral("Ola"));
    const qint64 id = db().insertPatientSync(QStringLiteral("Ola"), ola).value;
    db().insertPatientSync(QStringLiteral("Ela"), record(QStringLiteral("Ela")));
    ASSERT_TRUE(db().open().isEmpty());
    ASSERT_EQ(rawExec("INSERT INTO patients (name, data_json, created_at) VALUES ('Stary', 'nie json', "
                      "'2020-01-01T00:00:00.000')"),
        QString());
    // The raw row was inserted last, so it holds the highest id.
    const qint64 plainId = rawColumn("SELECT max(id) FROM patients").value(0).toLongLong();

    const auto one = db().getPatientSync(id);
    ASSERT_TRUE(one.ok()) << one.error.toStdString();
    ASSERT_TRUE(one.value.has_value());
    // Position 1 is Ola. Ela is newer, and the raw row dated 2020 lists after both, though its id
    // is the highest.
    EXPECT_EQ(*one.value, db().getAllPatientsSync().value.value(1));
    EXPECT_EQ(one.value->dataJson, ola);

    // A row that does not decrypt comes back as stored, like the whole list does.
    const auto plain = db().getPatientSync(plainId);
    ASSERT_TRUE(plain.ok() && plain.value);
    EXPECT_EQ(plain.value->dataJson, QStringLiteral("nie json"));

    // A missing id gives an ok result with no row.
    const auto missing = db().getPatientSync(plainId + 100);
    EXPECT_TRUE(missing.ok());
    EXPECT_FALSE(missing.value.has_value());
}

// Ala, Bartek and Celina are inserted in turn, and updating Ala moves it to the top: Ala, Celina,
// Bartek. forEachPatientSync walks that order and returns the count. It passes each row by
// non-const reference, so the callback may move fields out.
TEST_P(BackendTest, SummariesFollowTheListOrderAndArriveOnTheCallersThread)
{
    const qint64 ala = db().insertPatientSync(QStringLiteral("Ala"), record(QStringLiteral("Ala"))).value;
    for (const char *name : { "Bartek", "Celina" })
        db().insertPatientSync(QString::fromUtf8(name), record(QString::fromUtf8(name)));
    db().updatePatientSync(ala, QStringLiteral("Ala"), record(QStringLiteral("Ala")));
    const auto rows = db().getAllPatientsSync().value;
    ASSERT_EQ(rows.size(), 3);

    QStringList visited;
    const auto count = db().forEachPatientSync([&](PatientRow &row) { visited << std::move(row.name); });
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(count.value, 3);
    EXPECT_EQ(visited, (QStringList { "Ala", "Celina", "Bartek" }));

    QObject context;
    QEventLoop loop;
    QThread *summaryThread = nullptr;
    QThread *resultThread = nullptr;
    DbResult<QList<QString>> summaries;
    // The mapper runs off the calling thread; the result is delivered through a future continued
    // on context's thread.
    db().getAllPatientSummaries<QString>([&](const PatientRow &row) {
            summaryThread = QThread::currentThread();
            return row.name + QLatin1Char(':') + QString::number(row.dataJson.size());
        })
        .then(&context, [&](DbResult<QList<QString>> result) {
            resultThread = QThread::currentThread();
            summaries = std::move(result);
            loop.quit();
        });
    // The 10 s timer ends the loop if no result comes, so the test fails on its assertions instead
    // of hanging.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(summaries.ok());
    QList<QString> expected;
    for (const PatientRow &row : rows)
        expected << row.name + QLatin1Char(':') + QString::number(row.dataJson.size());
    EXPECT_EQ(summaries.value, expected);
    EXPECT_NE(summaryThread, QThread::currentThread());
    EXPECT_EQ(resultThread, QThread::currentThread());
}

TEST_F(StorageTest, AFailedOpenFailsSummariesAndSingleReads)
{
    db().close();
    const QString notAFolder = dataDir() + QStringLiteral("/plik");
    QDir().mkpath(dataDir());
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The data folder now lies under a regular file, so it cannot be created, and opening fails.
    AppConfig::setDataDirectory(notAFolder + QStringLiteral("/sub"));
    const auto summaries
        = db().getAllPatientSummariesSync<qint64>([](const PatientRow &row) { return row.id; });
    EXPECT_EQ(summaries.status, DbStatus::Failed);
    EXPECT_FALSE(summaries.error.isEmpty());
    const auto one = db().getPatientSync(1);
    EXPECT_EQ(one.status, DbStatus::Failed);
    EXPECT_FALSE(one.error.isEmpty());
}

struct StampCase {
    const char *label;
    int micros;
    const char *fraction;
};

class Timestamps : public ::testing::TestWithParam<StampCase> { };

TEST_P(Timestamps, FollowTheStoredFormat)
{
    // tm_mon 2 is March, because months count from 0. tm_isdst -1 lets mktime decide on daylight
    // saving, so the time is 14:03:22 local on 5 March 2024.
    std::tm local {};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 3;
    local.tm_sec = 22;
    local.tm_isdst = -1;
    const auto time = std::chrono::system_clock::from_time_t(std::mktime(&local))
        + std::chrono::microseconds(GetParam().micros);
    // The fraction has three digits when it is whole milliseconds, else six: 1 µs gives "000001",
    // 0 gives "000".
    EXPECT_EQ(DatabaseHelper::formatTimestamp(time),
        QStringLiteral("2024-03-05T14:03:22.") + QLatin1String(GetParam().fraction));
}

INSTANTIATE_TEST_SUITE_P(Fractions, Timestamps,
    ::testing::Values(StampCase { "WholeSecond", 0, "000" }, StampCase { "Milliseconds", 123000, "123" },
        StampCase { "Microseconds", 123456, "123456" }, StampCase { "MicrosecondOnly", 1, "000001" }),
    [](const auto &info) { return std::string(info.param.label); });

// An insert, then a list, chained through futures. Every continuation must run on the calling
// thread.
TEST_P(BackendTest, AsyncResultsArriveOnTheCallersThread)
{
    QObject context;
    QEventLoop loop;
    QThread *uiThread = QThread::currentThread();
    QThread *continuationThread = nullptr;
    DbResult<QList<PatientRow>> listed;

    db().insertPatient(QStringLiteral("Async"), record(QStringLiteral("Async")))
        .then(&context,
            [&](const DbResult<qint64> &inserted) {
                EXPECT_TRUE(inserted.ok());
                // Returning a future from a continuation nests one future in another; unwrap
                // flattens them into the list's result.
                return db().getAllPatients();
            })
        .unwrap()
        .then(&context, [&](const DbResult<QList<PatientRow>> &rows) {
            continuationThread = QThread::currentThread();
            listed = rows;
            loop.quit();
        });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(continuationThread, uiThread);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value.size(), 1);
    EXPECT_EQ(listed.value[0].name, QStringLiteral("Async"));
}

// A file where the data folder should be makes the open fail. Once it is removed, the next call
// opens the storage, so the failure is not kept.
TEST_F(StorageTest, FailedOpenIsRetriedByTheNextCall)
{
    QFile blocker(dataDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the data folder should be
    blocker.close();
    const auto failed = db().getAllPatientsSync();
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.status, DbStatus::Failed);
    EXPECT_FALSE(failed.error.isEmpty());

    ASSERT_TRUE(QFile::remove(dataDir()));
    EXPECT_TRUE(db().insertPatientSync(QStringLiteral("Po"), QStringLiteral("{}")).ok());
    EXPECT_EQ(db().getAllPatientsSync().value.size(), 1);
}

// KORVENA_STORAGE_PROBE is a separate program. Its "write" mode stores one row and prints the new
// id; its "read" mode prints every row.
TEST_F(StorageTest, RecordWrittenByOneProcessIsReadByAFreshOne)
{
    // The configured key reaches the other process through the environment.
    const QString json = record(QStringLiteral("Łucja"));
    QProcess writer;
    writer.start(
        QStringLiteral(KORVENA_STORAGE_PROBE), { "write", dataDir(), QStringLiteral("Łucja"), json });
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    const qint64 id = writer.readAllStandardOutput().trimmed().toLongLong();

    const auto here = db().getAllPatientsSync();
    ASSERT_EQ(here.value.size(), 1);
    EXPECT_EQ(here.value[0].id, id);
    EXPECT_EQ(here.value[0].dataJson, json);

    ASSERT_TRUE(db().insertPatientSync(QStringLiteral("Druga"), record(QStringLiteral("Druga"))).ok());
    // The helper is closed before the second process reads the file.
    db().close();
    QProcess reader;
    reader.start(QStringLiteral(KORVENA_STORAGE_PROBE), { "read", dataDir() });
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QStringList lines
        = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Each line is id, a tab and the record, newest first. Druga's id is one above the first
    // row's, since it is the next insert.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("%1\t%2").arg(id + 1).arg(record(QStringLiteral("Druga"))));
    EXPECT_EQ(lines[1], QStringLiteral("%1\t%2").arg(id).arg(json));
}

} // namespace

// The QCoreApplication is created before any test runs, so the event loops and threads the async
// tests use have an application to work with.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
