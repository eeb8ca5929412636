#include "backend_test.h"
#include "storage_test_support.h"

#include "core/database/db_helper.h"
#include "core/database/draft_store.h"
#include "core/database/pg_connection.h"
#include "core/database/server_store.h"
#include "core/database/storage_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <functional>
#include <thread>

using namespace korvena;
using namespace korvena::test;

namespace {

DatabaseHelper &db()
{
    return DatabaseHelper::instance();
}

QString record(const QString &note)
{
    nlohmann::ordered_json j;
    j["name"] = "Dziecko";
    j["atosController"] = note.toStdString();
    return QString::fromStdString(j.dump());
}

// Runs the event loop until `done` holds or `timeout` has passed; true when it holds.
bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeout.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What StorageEvents said while alive, received on this (the UI) thread.
struct EventLog {
    QObject context;
    QList<qint64> changed;
    QList<QElapsedTimer> changedAt;
    int lost = 0;
    QString lostReason;
    int restored = 0;
    int resyncs = 0;

    EventLog()
    {
        StorageEvents *events = StorageEvents::instance();
        QObject::connect(events, &StorageEvents::rowsChangedElsewhere, &context,
            [this](const QList<qint64> &ids) { changed << ids; });
        QObject::connect(events, &StorageEvents::connectionLost, &context, [this](const QString &reason) {
            ++lost;
            lostReason = reason;
        });
        QObject::connect(events, &StorageEvents::connectionRestored, &context, [this] { ++restored; });
        QObject::connect(events, &StorageEvents::resyncNeeded, &context, [this] { ++resyncs; });
    }
};

QProcess *runProbe(const QStringList &arguments)
{
    auto *probe = new QProcess;
    probe->start(QStringLiteral(KORVENA_STORAGE_PROBE), arguments);
    return probe;
}

// A probe run to its end; its standard output, or a failed test.
QByteArray probeOutput(const QStringList &arguments)
{
    std::unique_ptr<QProcess> probe(runProbe(arguments));
    EXPECT_TRUE(probe->waitForFinished(30000));
    EXPECT_EQ(probe->exitCode(), 0) << probe->readAllStandardError().toStdString();
    return probe->readAllStandardOutput().trimmed();
}

TEST_P(BackendTest, ASaveOverAnotherSaveSinceTheFormOpenedIsRefusedAndSaysWhoAndWhen)
{
    db().setTherapist(QStringLiteral("Anna Nowak"));
    const auto inserted = db().insertPatientSync(QStringLiteral("Ola"), record(QStringLiteral("pierwsza")));
    ASSERT_TRUE(inserted.ok()) << inserted.error.toStdString();
    const QString opened = inserted.stamp;
    ASSERT_EQ(opened, db().getPatientSync(inserted.value).value->createdAt);

    // Another therapist saves the row while the form still shows the first version.
    db().setTherapist(QStringLiteral("Beata Kowal"));
    const auto theirs = db().updatePatientSync(
        inserted.value, QStringLiteral("Ola"), record(QStringLiteral("ich")), {}, opened);
    ASSERT_TRUE(theirs.ok()) << theirs.error.toStdString();
    EXPECT_EQ(theirs.value, 1);
    ASSERT_FALSE(theirs.stamp.isEmpty());
    EXPECT_NE(theirs.stamp, opened);
    EXPECT_EQ(theirs.stamp, db().getPatientSync(inserted.value).value->createdAt);

    db().setTherapist(QStringLiteral("Anna Nowak"));
    ASSERT_TRUE(DraftStore::writeSync({ QStringLiteral("form"), inserted.value, opened,
                                          QStringLiteral("anna"), 1, record(QStringLiteral("moja")) })
                    .ok());
    const auto mine = db().updatePatientSync(inserted.value, QStringLiteral("Ola"),
        record(QStringLiteral("moja")), QStringLiteral("form"), opened);
    EXPECT_EQ(mine.status, DbStatus::Conflict);
    EXPECT_EQ(mine.stamp, theirs.stamp);
    EXPECT_EQ(mine.savedBy, onServer() ? QStringLiteral("Beata Kowal") : QString());
    EXPECT_EQ(mine.error, DatabaseHelper::conflictError(mine.savedBy, mine.stamp));
    if (onServer())
        EXPECT_TRUE(mine.error.contains(QStringLiteral("Beata Kowal")));
    EXPECT_EQ(db().getPatientSync(inserted.value).value->dataJson, record(QStringLiteral("ich")));
    const auto drafts = DraftStore::listSync();
    ASSERT_EQ(drafts.value.size(), 1) << "the draft stays with the refused save";
    EXPECT_TRUE(drafts.value[0].rowChanged);

    // Reloaded: the form now knows their stamp, and its save goes through.
    const auto again = db().updatePatientSync(inserted.value, QStringLiteral("Ola"),
        record(QStringLiteral("moja")), QStringLiteral("form"), theirs.stamp);
    ASSERT_TRUE(again.ok()) << again.error.toStdString();
    EXPECT_EQ(again.value, 1);
    EXPECT_EQ(db().getPatientSync(inserted.value).value->dataJson, record(QStringLiteral("moja")));
    EXPECT_TRUE(DraftStore::listSync().value.isEmpty());
    if (onServer())
        EXPECT_EQ(rawColumn(QStringLiteral("SELECT version || ' ' || saved_by FROM patients")),
            QStringList { QStringLiteral("3 Anna Nowak") });

    // A row that is gone is not a conflict.
    ASSERT_EQ(db().deletePatientSync(inserted.value).value, 1);
    const auto gone = db().updatePatientSync(inserted.value, QStringLiteral("Ola"), "{}", {}, opened);
    EXPECT_TRUE(gone.ok());
    EXPECT_EQ(gone.value, 0);
}

TEST(ConflictText, NamesWhoAndAReadableTime)
{
    const QString named
        = DatabaseHelper::conflictError(QStringLiteral("Beata Kowal"), "2026-12-16T14:03:22.123456");
    EXPECT_EQ(named,
        QStringLiteral("diagnozę zapisał(a) w międzyczasie Beata Kowal (16.12.2026 14:03:22); "
                       "nie została nadpisana"));
    const QString anonymous = DatabaseHelper::conflictError({}, "2026-12-16T14:03:22.123");
    EXPECT_TRUE(anonymous.contains(QStringLiteral("16.12.2026 14:03:22"))) << anonymous.toStdString();
    EXPECT_FALSE(anonymous.contains(QStringLiteral("()")));
}

class ServerTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        _url = useFreshServerDatabase(&_database);
        ASSERT_FALSE(_url.isEmpty());
        _server = PgTestServer::shared();
    }
    void TearDown() override
    {
        StorageTest::TearDown();
        qunsetenv("KORVENA_DATABASE_URL");
        if (_server) {
            if (!_server->isRunning())
                _server->start();
            _server->dropDatabase(_database);
        }
    }
    QStringList query(const QString &sql) { return _server->query(_database, sql); }

    PgTestServer *_server = nullptr;
    QString _database;
    QString _url;
};

TEST_F(ServerTest, AnotherProgramsSavesArriveWithinTwoSecondsAndOwnSavesDoNot)
{
    ASSERT_EQ(db().open(), QString());
    EXPECT_TRUE(db().usesServer());
    EXPECT_EQ(
        db().serverDescription(), QStringLiteral("127.0.0.1:%1/%2").arg(_server->port()).arg(_database));
    EventLog log;
    const qint64 own = db().insertPatientSync(QStringLiteral("Własny"), record(QStringLiteral("tu"))).value;
    ASSERT_GT(own, 0);

    const auto arrives = [&](qint64 id, const std::function<void()> &write) {
        log.changed.clear();
        QElapsedTimer clock;
        clock.start();
        write();
        // Measured from before the other program started, so its start-up counts against us.
        const bool heard = waitFor([&] { return log.changed.contains(id); }, std::chrono::seconds(5));
        EXPECT_TRUE(heard) << "row " << id << " never reported";
        EXPECT_LT(clock.elapsed(), 2000) << "row " << id;
    };
    qint64 theirs = 0;
    arrives(own + 1, [&] {
        theirs = probeOutput({ "write", dataDir(), "Obcy", record(QStringLiteral("tam")) }).toLongLong();
    });
    ASSERT_EQ(theirs, own + 1);
    arrives(theirs, [&] { probeOutput({ "update", dataDir(), QString::number(theirs), record("zmiana") }); });
    arrives(own, [&] { probeOutput({ "delete", dataDir(), QString::number(own) }); });
    EXPECT_FALSE(db().getPatientSync(own).value.has_value());
    EXPECT_EQ(db().getPatientSync(theirs).value->dataJson, record("zmiana"));

    // This program's own saves are already known here.
    log.changed.clear();
    const qint64 mine = db().insertPatientSync(QStringLiteral("Drugi"), "{}").value;
    ASSERT_EQ(db().updatePatientSync(mine, QStringLiteral("Drugi"), "{}").value, 1);
    ASSERT_EQ(db().deletePatientSync(theirs).value, 1);
    waitFor([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(log.changed.isEmpty()) << log.changed.size();
    EXPECT_EQ(log.lost, 0);
}

TEST_F(ServerTest, AServerThatGoesAwayFailsTheSaveKeepsTheDraftAndIsFoundAgain)
{
    ASSERT_EQ(db().open(), QString());
    EventLog log;
    const qint64 id = db().insertPatientSync(QStringLiteral("Ola"), record(QStringLiteral("przed"))).value;
    ASSERT_GT(id, 0);
    ASSERT_TRUE(DraftStore::writeSync(
        { QStringLiteral("form"), id, {}, QStringLiteral("anna"), 1, record("w trakcie") })
                    .ok());

    _server->stop();
    QElapsedTimer clock;
    clock.start();
    const auto failed
        = db().updatePatientSync(id, QStringLiteral("Ola"), record("w trakcie"), QStringLiteral("form"));
    EXPECT_LT(clock.elapsed(), 10000) << "no longer than the connect timeout";
    EXPECT_EQ(failed.status, DbStatus::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_FALSE(failed.error.contains(_server->password()));
    EXPECT_TRUE(failed.error.contains(QStringLiteral("127.0.0.1:%1").arg(_server->port())))
        << failed.error.toStdString();
    // What happened, without libpq's hints to an administrator.
    EXPECT_TRUE(failed.error.startsWith(QStringLiteral("brak połączenia z serwerem bazy danych")))
        << failed.error.toStdString();
    EXPECT_FALSE(failed.error.contains(QStringLiteral("This probably means"))) << failed.error.toStdString();
    // The draft is in the local file and still offered while the server is away.
    const auto drafts = DraftStore::listSync();
    ASSERT_TRUE(drafts.ok()) << drafts.error.toStdString();
    ASSERT_EQ(drafts.value.size(), 1);
    EXPECT_EQ(drafts.value[0].dataJson, record("w trakcie"));
    EXPECT_FALSE(db().getAllPatientsSync().ok());

    ASSERT_TRUE(waitFor([&] { return log.lost > 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(log.lost, 1);
    EXPECT_FALSE(log.lostReason.isEmpty());
    EXPECT_FALSE(log.lostReason.contains(_server->password()));
    waitFor([] { return false; }, std::chrono::milliseconds(1500));
    EXPECT_EQ(log.lost, 1) << "said once, not at every retry";

    ASSERT_EQ(_server->start(), QString());
    ASSERT_TRUE(waitFor([&] { return log.restored > 0 && log.resyncs > 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(log.restored, 1);
    const auto saved
        = db().updatePatientSync(id, QStringLiteral("Ola"), record("w trakcie"), QStringLiteral("form"));
    ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
    EXPECT_EQ(saved.value, 1);
    EXPECT_EQ(db().getPatientSync(id).value->dataJson, record("w trakcie"));
    EXPECT_TRUE(DraftStore::listSync().value.isEmpty());
}

TEST_F(ServerTest, AProgramStartedWhileTheServerIsDownWorksOnceItIsBack)
{
    EventLog log;
    _server->stop();
    const QString error = db().open();
    EXPECT_TRUE(error.contains(QStringLiteral("127.0.0.1:%1").arg(_server->port()))) << error.toStdString();
    EXPECT_FALSE(db().insertPatientSync(QStringLiteral("Ola"), "{}").ok());
    ASSERT_TRUE(waitFor([&] { return log.lost > 0; }, std::chrono::seconds(5)));

    ASSERT_EQ(_server->start(), QString());
    ASSERT_TRUE(waitFor([&] { return log.restored > 0 && log.resyncs > 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(log.lost, 1);
    const auto inserted = db().insertPatientSync(QStringLiteral("Ola"), "{}");
    ASSERT_TRUE(inserted.ok()) << inserted.error.toStdString();
    EXPECT_EQ(db().getAllPatientsSync().value.size(), 1);
}

TEST_F(ServerTest, TheServersTablesHoldNoRecordTextInTheClear)
{
    const QString word = QStringLiteral("Żółwiokrętek-5821");
    const qint64 id = db().insertPatientSync(QStringLiteral("Dziecko"), record(word + " obserwacja")).value;
    ASSERT_GT(id, 0);
    ASSERT_EQ(db().updatePatientSync(id, QStringLiteral("Dziecko"), record(word + " po zmianie")).value, 1);
    ASSERT_EQ(db().getPatientSync(id).value->dataJson, record(word + " po zmianie"));
    QString error;
    const QByteArray dump = _server->dump(_database, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(dump.contains("Dziecko")) << "the dump holds the table";
    EXPECT_FALSE(dump.contains(word.toUtf8()));
    EXPECT_FALSE(dump.contains("obserwacja"));
}

TEST_F(ServerTest, ANameWithANulCharacterFailsTheSaveInsteadOfBeingStoredCutShort)
{
    // The server's text holds no NUL; libpq would send only the part before it.
    const QString name = QStringLiteral("Ala") + QChar(0) + QStringLiteral(" Kowalska");
    const auto inserted = db().insertPatientSync(name, record(QStringLiteral("notatka")));
    EXPECT_FALSE(inserted.ok());
    EXPECT_TRUE(inserted.error.contains(QStringLiteral("NUL"))) << inserted.error.toStdString();
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM patients")), QStringList { QStringLiteral("0") });
    const qint64 id = db().insertPatientSync(QStringLiteral("Ala"), record(QStringLiteral("notatka"))).value;
    ASSERT_GT(id, 0);
    EXPECT_FALSE(db().updatePatientSync(id, name, record(QStringLiteral("zmiana"))).ok());
    EXPECT_EQ(db().getPatientSync(id).value->name, QStringLiteral("Ala"));
}

TEST_F(ServerTest, AWrongPasswordIsRefusedWithoutShowingIt)
{
    const QString secret = QStringLiteral("Zle-haslo-739");
    QString url = _url;
    url.replace(_server->password(), secret);
    ASSERT_NE(url, _url);
    qputenv("KORVENA_DATABASE_URL", url.toUtf8());
    MessageCapture messages;
    const QString error = db().open();
    const auto listed = db().getAllPatientsSync();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(listed.ok());
    EXPECT_TRUE(listed.error.contains(QStringLiteral("127.0.0.1:%1/%2").arg(_server->port()).arg(_database)))
        << listed.error.toStdString();
    for (const QString &text : QStringList { error, listed.error } + messages.lines())
        EXPECT_FALSE(text.contains(secret) || text.contains(_server->password())) << text.toStdString();
}

TEST_F(ServerTest, AnAddressThatIsNotAServersFailsEveryOperationClearly)
{
    qputenv("KORVENA_DATABASE_URL", "mysql://anna:tajne-haslo@serwer/korvena");
    db().close();
    const auto listed = db().getAllPatientsSync();
    const auto inserted = db().insertPatientSync(QStringLiteral("Ola"), "{}");
    const auto stamp = DraftStore::rowStampSync(1);
    for (const QString &error : { listed.error, inserted.error, stamp.error }) {
        EXPECT_TRUE(error.contains(QStringLiteral("postgresql://"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("tajne"))) << error.toStdString();
    }
    EXPECT_FALSE(listed.ok() || inserted.ok() || stamp.ok());
    EXPECT_EQ(RawDb(databasePath()).column("SELECT count(*) FROM patients"), QStringList { "0" })
        << "no silent fallback to the local file";
}

struct SchemaCase {
    const char *label;
    const char *present;
};

class PreparedSchema : public ServerTest, public ::testing::WithParamInterface<SchemaCase> { };

TEST_P(PreparedSchema, IsRefusedAndLeftUnchanged)
{
    ASSERT_TRUE(query(QString::fromLatin1(GetParam().present)).isEmpty());
    const QString tables
        = QStringLiteral("SELECT table_name || ':' || column_name FROM information_schema.columns "
                         "WHERE table_schema = 'public' ORDER BY 1");
    const QStringList before = query(tables);
    const QString error = db().open();
    EXPECT_FALSE(error.isEmpty());
    const auto listed = db().getAllPatientsSync();
    EXPECT_FALSE(listed.ok());
    EXPECT_EQ(listed.error, error);
    EXPECT_EQ(query(tables), before);
}

INSTANTIATE_TEST_SUITE_P(Schemas, PreparedSchema,
    ::testing::Values(SchemaCase { "Newer",
                          "CREATE TABLE korvena_schema (version integer NOT NULL); "
                          "INSERT INTO korvena_schema VALUES (2);" },
        SchemaCase { "ForeignPatients", "CREATE TABLE patients (id integer, notes text);" }),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(ServerTest, AnEmptyDatabaseGetsTheSchemaOnceEvenWhenTwoPrepareAtOnce)
{
    QString errors[2];
    std::thread first([&] {
        PgConnection connection;
        errors[0] = connection.connect(_url);
        if (errors[0].isEmpty())
            errors[0] = ServerStore::prepareSchema(connection);
    });
    std::thread second([&] {
        PgConnection connection;
        errors[1] = connection.connect(_url);
        if (errors[1].isEmpty())
            errors[1] = ServerStore::prepareSchema(connection);
    });
    first.join();
    second.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    EXPECT_EQ(query(QStringLiteral("SELECT version FROM korvena_schema")), QStringList { "1" });
    ASSERT_EQ(db().open(), QString());
    EXPECT_EQ(query(QStringLiteral("SELECT version FROM korvena_schema")), QStringList { "1" });
    EXPECT_TRUE(db().getAllPatientsSync().ok());
}

} // namespace

int main(int argc, char **argv)
{
    // The storage events reach the test through this thread's event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
