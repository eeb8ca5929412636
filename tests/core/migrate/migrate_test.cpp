/*
 * Tests the migrate-to command, which copies the local SQLite diagnosis file and key slots into an
 * empty PostgreSQL database given by URL. Each test gets a new database on one shared test server.
 * It seeds the local file through DatabaseHelper or a raw SQLite connection, then closes the
 * helper and snapshots the data folder. It runs the command through cli::dispatch or the built
 * program and compares both sides. Status 0 is a copy, 2 a refusal (usage error, filled, foreign,
 * newer, older or damaged database) and 1 a failure while working with the server. Where checked,
 * the local folder must come out byte for byte the same, and the password must never appear in the
 * output.
 */
#include "core/database/storage_test_support.h"
#include "support/pg_test_server.h"

#include "core/cli/cli.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/pg_connection.h"
#include "core/migrate/migrate_to.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QUuid>

#include <sqlite3.h>

#include <sstream>

using namespace korvena;
using namespace korvena::test;

namespace {

// Every file of the data folder with its bytes: what "untouched" means. A reader of a WAL database
// leaves SQLite's shared-memory index and an empty log beside it; neither holds data.
QMap<QString, QByteArray> folderBytes(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Hidden files and subfolders are included, so any new or changed file anywhere in the folder
    // makes two snapshots differ.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = fileBytes(path);
        // A -wal log with bytes is kept, since it holds pages not yet written back to the main
        // file.
        if (path.endsWith(QLatin1String("-shm")) || (path.endsWith(QLatin1String("-wal")) && bytes.isEmpty()))
            continue;
        // Keys are paths relative to dir, so two snapshots of one folder compare file by file by
        // name.
        files.insert(QDir(dir).relativeFilePath(path), bytes);
    }
    return files;
}

// pg_dump's \restrict lines carry a fresh random token on every run.
std::string withoutRestrictLines(const QByteArray &dump)
{
    QList<QByteArray> lines = dump.split('\n');
    // Only these two kinds of line are dropped; every other line, blank ones included, stays in
    // order so the rest of the dump still compares exactly.
    lines.removeIf([](const QByteArray &line) {
        return line.startsWith("\\restrict") || line.startsWith("\\unrestrict");
    });
    return lines.join('\n').toStdString();
}

class MigrateTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        QString error;
        // One server serves all tests; each test is kept apart by getting its own database below.
        _server = PgTestServer::shared(&error);
        ASSERT_NE(_server, nullptr) << error.toStdString();
        // Id128 gives the UUID as 32 hex digits without braces or dashes, so the name is a plain
        // identifier behind the m_ prefix.
        _database = QStringLiteral("m_") + QUuid::createUuid().toString(QUuid::Id128);
        _url = _server->createDatabase(_database, &error);
        // An empty URL means the database could not be made; error then holds the reason.
        ASSERT_FALSE(_url.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // One test points the helper at the server through this variable; unsetting it keeps later
        // tests on the local file.
        qunsetenv("KORVENA_DATABASE_URL");
        StorageTest::TearDown();
    }

    // Both streams are cleared first, so _out and _err hold only this call's output; the input
    // stream is empty, so the command reads nothing.
    int run(const std::vector<std::string> &argv)
    {
        std::istringstream in;
        _out.str({});
        _err.str({});
        return *cli::dispatch(argv, in, _out, _err);
    }
    // Each result row comes back as one string; a query error fails the current test but the rows
    // are still returned.
    QStringList serverQuery(const QString &sql) const
    {
        QString error;
        const QStringList rows = _server->query(_database, sql, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return rows;
    }
    bool serverHasSchema() const
    {
        // to_regclass gives NULL for a missing table, so the single row reads t only once a copy
        // has created patients.
        return serverQuery(QStringLiteral("SELECT to_regclass('patients') IS NOT NULL"))
            == QStringList { "t" };
    }
    // Two slots as the key vault writes them: binary salts and keys (zero and high bytes), NULLs where a
    // slot kind has no such column.
    void seedKeySlots()
    {
        // Writes straight into the file, bypassing DatabaseHelper; exec returns an empty string on
        // success.
        RawDb raw(databasePath());
        ASSERT_EQ(raw.exec(QStringLiteral(
                      "INSERT INTO key_slots VALUES ('account:1', 'account', '1', 'anna@example.pl', "
                      "'Anna Żółkiewska', x'00ff10', 2, 67108864, x'0001feff', x'aa00', x'bb', NULL, "
                      "'2026-12-16T10:00:00.000');"
                      "INSERT INTO key_slots VALUES ('recovery', 'recovery', NULL, NULL, NULL, x'ff00', 3, "
                      "268435456, x'00', NULL, NULL, x'cc00dd', '2026-12-16T10:00:01.000')")),
            QString());
    }

    PgTestServer *_server = nullptr;
    QString _database;
    QString _url;
    std::ostringstream _out;
    std::ostringstream _err;
};

// Three diagnoses with quotes and Polish letters; the newest is deleted, so the file has handed out
// an id that no row holds any more.
QList<qint64> seedDiagnoses()
{
    auto &db = DatabaseHelper::instance();
    QList<qint64> ids;
    for (const QString &name : { QStringLiteral("Zażółć „Gęślą” Jaźń"),
             QStringLiteral("O'Brien \"Kuba\"\tmłodszy"), QStringLiteral("Ostatni") }) {
        // The record is JSON-encoded, so the stored data_json itself holds escaped quotes and a
        // backslash that the copy must keep byte for byte.
        const QJsonObject record { { "imie", name },
            { "uwagi", "zdanie z \"cudzysłowem\" i \\ ukośnikiem" } };
        const auto inserted = db.insertPatientSync(
            name, QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
        EXPECT_TRUE(inserted.ok()) << inserted.error.toStdString();
        ids << inserted.value;
    }
    // takeLast removes the third id from the list and its row from the file, so the list returned
    // holds the two surviving ids in insertion order.
    EXPECT_TRUE(db.deletePatientSync(ids.takeLast()).ok());
    return ids;
}

TEST_F(MigrateTest, CopiesEveryColumnVerbatimAndLeavesTheLocalFileUntouched)
{
    const QList<qint64> ids = seedDiagnoses();
    seedKeySlots();
    // The helper is closed before the snapshot, so nothing it writes later can change the folder
    // behind the comparison.
    DatabaseHelper::instance().close();
    const auto before = folderBytes(dataDir());

    int status = -1;
#ifdef KORVENA_APP_PATH
    // When the built program's path is known, the real executable runs as a child with
    // KORVENA_DATA_DIR set to the test folder; otherwise dispatch runs in this process.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVENA_DATA_DIR"), dataDir());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KORVENA_APP_PATH), { QStringLiteral("migrate-to"), _url });
    // Waits at most 60000 ms, so a hang fails the test instead of blocking it.
    ASSERT_TRUE(program.waitForFinished(60000));
    status = program.exitCode();
    const std::string out = program.readAllStandardOutput().toStdString();
    const std::string err = program.readAllStandardError().toStdString();
#else
    status = run({ "migrate-to", _url.toStdString() });
    const std::string out = _out.str();
    const std::string err = _err.str();
#endif
    ASSERT_EQ(status, 0) << err;
    // The two surviving diagnoses and both key slots are reported as copied.
    EXPECT_NE(out.find("Diagnoz: 2"), std::string::npos) << out;
    EXPECT_NE(out.find("Kluczy dostępu: 2"), std::string::npos) << out;
    EXPECT_NE(out.find(describeServer(_url).toStdString()), std::string::npos) << out;
    // Standard output and standard error are searched together for the server's password.
    EXPECT_EQ((out + err).find(_server->password().toStdString()), std::string::npos);
    EXPECT_EQ(folderBytes(dataDir()), before);

    // Column by column, compared through each side's own hex functions rather than the command's reader.
    auto local = std::make_unique<RawDb>(databasePath());
    // Local rows hex-encode name and data_json so any byte difference shows, and lower() matches
    // PostgreSQL's lower-case hex. The appended |1| means the server rows must carry version 1 and
    // an empty saved_by, because a NULL saved_by would turn the whole concatenated row into NULL.
    QStringList expected;
    for (const QString &line : local->column(QStringLiteral(
             "SELECT id || '|' || lower(hex(name)) || '|' || lower(hex(data_json)) || '|' || created_at "
             "FROM patients ORDER BY id")))
        expected << line + QStringLiteral("|1|");
    // The file must hold exactly the two surviving rows for the comparison below to cover both.
    ASSERT_EQ(expected.size(), ids.size());
    EXPECT_EQ(
        serverQuery(QStringLiteral("SELECT id || '|' || encode(convert_to(name, 'UTF8'), 'hex') || '|' || "
                                   "encode(convert_to(data_json, 'UTF8'), 'hex') || '|' || created_at || "
                                   "'|' || version || '|' || saved_by FROM patients ORDER BY id")),
        expected);
    // NULL shows as "-", a BLOB as lower-case hex, on each side with its own functions.
    QString slotsLocal, slotsServer;
    // Builds one concatenated expression per side, column by column in the same order, so each row
    // becomes one string.
    for (const char *column : { "slot", "kind", "account", "email", "display_name", "salt", "ops_limit",
             "mem_limit", "wrapped_key", "public_key", "wrapped_secret", "sealed_key", "created_at" }) {
        const QString name = QLatin1String(column);
        const bool blob
            = QStringList { "salt", "wrapped_key", "public_key", "wrapped_secret", "sealed_key" }.contains(
                name);
        // The separator is chosen before slotsLocal grows, so the first column gets none, and both
        // sides share it.
        const QString separator = slotsLocal.isEmpty() ? QString() : QStringLiteral(" || '|' || ");
        slotsLocal += separator
            + QStringLiteral("CASE WHEN %1 IS NULL THEN '-' ELSE %2 END")
                  .arg(name, blob ? QStringLiteral("lower(hex(%1))").arg(name) : name);
        // Non-blob columns are cast to text on the server so numbers join the string as plain
        // text, as they do in SQLite.
        slotsServer += separator
            + QStringLiteral("CASE WHEN %1 IS NULL THEN '-' ELSE %2 END")
                  .arg(name,
                      blob ? QStringLiteral("encode(%1, 'hex')").arg(name) : name + QStringLiteral("::text"));
    }
    slotsLocal = QStringLiteral("SELECT %1 FROM key_slots ORDER BY slot").arg(slotsLocal);
    // COLLATE "C" orders by bytes, as SQLite's default BINARY collation does, so the two lists
    // line up whatever the server's locale.
    slotsServer = QStringLiteral("SELECT %1 FROM key_slots ORDER BY slot COLLATE \"C\"").arg(slotsServer);
    EXPECT_EQ(serverQuery(slotsServer), local->column(slotsLocal));
    // Closes the raw connection before the command runs again.
    local.reset();

    // A second copy into the now filled database is refused and changes nothing there or here.
    const QByteArray dumped = _server->dump(_database);
    // A target that already holds data is refused with status 2.
    EXPECT_EQ(run({ "migrate-to", _url.toStdString() }), 2);
    EXPECT_NE(_err.str().find("nie jest pusta"), std::string::npos) << _err.str();
    EXPECT_EQ(withoutRestrictLines(_server->dump(_database)), withoutRestrictLines(dumped));
    EXPECT_EQ(folderBytes(dataDir()), before);

    // The server continues after the id the file handed out last, the deleted one included.
    EXPECT_EQ(serverQuery(QStringLiteral("INSERT INTO patients (name, data_json, created_at) "
                                         "VALUES ('n', 'd', 'c') RETURNING id")),
        QStringList { QString::number(ids.last() + 2) });
}

TEST_F(MigrateTest, TheServerBackendOpensTheCopiedRecords)
{
    seedDiagnoses();
    // Read through the helper while it still uses the file, to compare with what the server
    // backend returns.
    const auto local = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(local.ok()) << local.error.toStdString();
    DatabaseHelper::instance().close();

    ASSERT_EQ(run({ "migrate-to", _url.toStdString() }), 0) << _err.str();

    // Set after the helper was closed, so its next use opens the server instead of the file.
    qputenv("KORVENA_DATABASE_URL", _url.toUtf8());
    auto &db = DatabaseHelper::instance();
    // Confirms the switch took effect before anything is compared.
    ASSERT_TRUE(db.usesServer());
    const auto remote = db.getAllPatientsSync();
    ASSERT_TRUE(remote.ok()) << remote.error.toStdString();
    EXPECT_EQ(remote.value, local.value);
    // Each copied row must also be readable, not just listed.
    for (const PatientRow &row : remote.value)
        EXPECT_TRUE(db.isRowReadableSync(row.id).value) << row.id;
}

TEST_F(MigrateTest, RefusalsAndFailuresWriteNothing)
{
    // Nothing to copy from: no local file.
    EXPECT_EQ(run({ "migrate-to", _url.toStdString() }), 2);
    EXPECT_NE(_err.str().find("brak bazy diagnoz"), std::string::npos) << _err.str();

    const std::vector<std::vector<std::string>> usage = {
        { "migrate-to" },
        { "migrate-to", _url.toStdString(), _url.toStdString() },
        { "migrate-to", "--force", _url.toStdString() },
        { "migrate-to", _url.toStdString(), "--force" },
        { "migrate-to", "mysql://korvena@127.0.0.1/korvena" },
        { "migrate-to", dataDir().toStdString() },
    };
    for (const auto &argv : usage) {
        EXPECT_EQ(run(argv), 2) << argv.size();
        EXPECT_NE(_err.str().find("Użycie: korvena migrate-to"), std::string::npos) << _err.str();
    }

    // Seeded only now, since the usage checks above ran with no file.
    seedDiagnoses();
    DatabaseHelper::instance().close();
    const auto before = folderBytes(dataDir());

    // A wrong password: a failure that names the server and never the password given.
    QString wrong = _url;
    // The ASSERT_NE below proves the password was found in the URL, so this attempt really uses a
    // wrong one.
    wrong.replace(_server->password(), QStringLiteral("Zle-Haslo-31337"));
    ASSERT_NE(wrong, _url);
    // A rejected login is a failure (1), not a refusal (2).
    EXPECT_EQ(run({ "migrate-to", wrong.toStdString() }), 1);
    // The message names the server by describeServer of the true URL, which must read the same for
    // the wrong one.
    EXPECT_NE(_err.str().find(describeServer(_url).toStdString()), std::string::npos) << _err.str();
    EXPECT_EQ(_err.str().find("Zle-Haslo-31337"), std::string::npos) << _err.str();
    EXPECT_FALSE(serverHasSchema());
    EXPECT_EQ(folderBytes(dataDir()), before);

    // A database of another program, and one of a newer version of this program, are left alone.
    {
        // A database with a patients table but no korvena_schema stands for another program's
        // data.
        const QString other = QStringLiteral("o_") + QUuid::createUuid().toString(QUuid::Id128);
        const QString otherUrl = _server->createDatabase(other);
        ASSERT_FALSE(otherUrl.isEmpty());
        QString error;
        _server->query(
            other, QStringLiteral("CREATE TABLE patients (id int); INSERT INTO patients VALUES (7)"), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(run({ "migrate-to", otherUrl.toStdString() }), 2);
        EXPECT_NE(_err.str().find("nie jest bazą programu"), std::string::npos) << _err.str();
        // Columns print joined by |: t|1 means no korvena_schema was added and the one foreign row
        // is still there.
        EXPECT_EQ(_server->query(other,
                      QStringLiteral("SELECT to_regclass('korvena_schema') IS NULL, count(*) FROM patients")),
            QStringList { "t|1" });

        const QString newer = QStringLiteral("n_") + QUuid::createUuid().toString(QUuid::Id128);
        const QString newerUrl = _server->createDatabase(newer);
        ASSERT_FALSE(newerUrl.isEmpty());
        // A korvena_schema row with a version above this program's own marks a database of a newer
        // version.
        _server->query(newer,
            QStringLiteral("CREATE TABLE korvena_schema (version integer NOT NULL); "
                           "INSERT INTO korvena_schema VALUES (99)"),
            &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(run({ "migrate-to", newerUrl.toStdString() }), 2);
        EXPECT_NE(_err.str().find("nowszej wersji"), std::string::npos) << _err.str();
        // The refusal created no patients table there.
        EXPECT_EQ(_server->query(newer, QStringLiteral("SELECT to_regclass('patients') IS NULL")),
            QStringList { "t" });
    }
    EXPECT_EQ(folderBytes(dataDir()), before);

    // A file of an older layout, and a damaged one: refused before the server is touched.
    {
        RawDb raw(databasePath());
        // The snapshot after this write is what the refused run is compared against.
        ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA user_version = 4")), QString());
    }
    const auto older = folderBytes(dataDir());
    EXPECT_EQ(run({ "migrate-to", _url.toStdString() }), 2);
    EXPECT_NE(_err.str().find("starszy"), std::string::npos) << _err.str();
    EXPECT_EQ(folderBytes(dataDir()), older);

    {
        RawDb raw(databasePath());
        // Set back to 5, which passes the layout check, so the refusal below comes from the damage
        // alone.
        ASSERT_EQ(raw.exec(QStringLiteral("PRAGMA user_version = 5")), QString());
    }
    // Every page after the first overwritten: the tables' pages are garbage, the header is sound.
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 size = file.size();
    // The file must be larger than one 4096-byte page, or nothing would be overwritten.
    ASSERT_GT(size, 4096);
    ASSERT_TRUE(file.seek(4096));
    file.write(QByteArray(size - 4096, '\x5a'));
    file.close();
    const auto damaged = folderBytes(dataDir());
    EXPECT_EQ(run({ "migrate-to", _url.toStdString() }), 2);
    EXPECT_NE(_err.str().find("uszkodzony"), std::string::npos) << _err.str();
    EXPECT_EQ(folderBytes(dataDir()), damaged);
    // The damage is found before any schema is created on the server.
    EXPECT_FALSE(serverHasSchema());
}

// A text the server cannot hold byte for byte (an embedded NUL, which SQLite keeps): the copy does not
// read back the same, so it fails and leaves the server's tables empty for another try.
TEST_F(MigrateTest, ARowThatDoesNotReadBackTheSameLeavesNothingOnTheServer)
{
    seedDiagnoses();
    DatabaseHelper::instance().close();
    {
        RawDb raw(databasePath());
        ASSERT_EQ(raw.exec(QStringLiteral("UPDATE patients SET name = CAST(x'4a616e00416e6e61' AS TEXT) "
                                          "WHERE id = 2")),
            QString());
    }
    // Status 1, with a message saying that nothing was saved.
    EXPECT_EQ(run({ "migrate-to", _url.toStdString() }), 1);
    EXPECT_NE(_err.str().find("nic nie zostało zapisane"), std::string::npos) << _err.str();
    // The query succeeding shows both tables exist on the server; their summed row count must be
    // 0.
    EXPECT_EQ(serverQuery(QStringLiteral(
                  "SELECT (SELECT count(*) FROM patients) + (SELECT count(*) FROM key_slots)")),
        QStringList { "0" });
}

TEST(MigrateCommand, HelpListsIt)
{
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(cli::dispatch({ "--help" }, in, out, err), 0);
    // The help output must contain the exact usage text the migrate module defines.
    EXPECT_NE(out.str().find(migrate::migrateToUsage), std::string::npos) << out.str();
}

} // namespace
