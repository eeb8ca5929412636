// The storage figures with the rows on a PostgreSQL server over 127.0.0.1, each beside the same on
// the local file in the same run (10,000 diagnoses of about 4 KB, stored as the program stores them):
//   the list's read in pieces, as its worker does it
//   a save: one diagnosis inserted, one updated (with the stamp the form holds)
//   first entries on screen: the home page created, database closed, to the first frame with rows
//                                                                            goal < 150 ms (server)
//   migrate-to of the 10,000 rows into an empty database (copied, read back, compared)
// The server is a fresh cluster of the bench's own (Debian's postgresql package).

#include "../home/home_seed_data.h"
#include "figures.h"
#include "support/pg_test_server.h"

#include "app/patient_list_model.h"
#include "core/migrate/migrate_to.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace korvena;
using namespace korvena::bench;

namespace {

constexpr int kRows = 10000;
constexpr char kKey[] = "Bench-record-key-0123456789abcde";

test::PgTestServer &server()
{
    static test::PgTestServer instance;
    return instance;
}

QString &serverUrl()
{
    static QString url;
    return url;
}

// The next open uses the server (its url in the environment, as a clinic configures it) or the file.
void useBackend(bool onServer)
{
    DatabaseHelper::instance().close();
    if (onServer)
        qputenv("KORVENA_DATABASE_URL", serverUrl().toUtf8());
    else
        qunsetenv("KORVENA_DATABASE_URL");
}

std::string named(const char *figure, bool onServer)
{
    return std::string(figure) + (onServer ? "/server" : "/local");
}

// The list's read as its worker does it, in pieces on the calling thread; the number of rows.
int readListInPieces()
{
    PatientListCursor cursor;
    int rows = 0;
    while (!cursor.finished) {
        const auto read = DatabaseHelper::instance().readPatientListPieceSync(cursor,
            cursor.started ? PatientListModel::largestBatchRows : PatientListModel::firstBatchRows,
            std::chrono::milliseconds(8), {}, [](ListedPatient &row) {
                benchmark::DoNotOptimize(row.record.size());
                return true;
            });
        if (!read.ok())
            return -1;
        rows += read.value;
    }
    return rows;
}

void BM_ListRead(benchmark::State &state, bool onServer)
{
    useBackend(onServer);
    DatabaseHelper::instance().open();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int rows = readListInPieces();
        record(state, named("read", onServer), t.nsecsElapsed());
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

// A new diagnosis saved, then removed (not timed) so that every figure sees the same table.
void BM_Insert(benchmark::State &state, bool onServer)
{
    useBackend(onServer);
    auto &db = DatabaseHelper::instance();
    db.open();
    const QString json = QString::fromStdString(homebench::record(kRows));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto saved = db.insertPatientSync(homebench::childName(kRows), json);
        record(state, named("insert", onServer), t.nsecsElapsed());
        if (!saved.ok() || !db.deletePatientSync(saved.value).ok()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}

// The same diagnosis saved again and again, each time with the stamp the last save gave, as a form does.
void BM_Update(benchmark::State &state, bool onServer)
{
    useBackend(onServer);
    auto &db = DatabaseHelper::instance();
    const auto row = db.getPatientSync(1);
    if (!row.ok() || !row.value) {
        state.SkipWithError("no row 1");
        return;
    }
    QString stamp = row.value->createdAt;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const auto saved = db.updatePatientSync(1, row.value->name, row.value->dataJson, {}, stamp);
        record(state, named("update", onServer), t.nsecsElapsed());
        if (!saved.ok() || saved.value != 1) {
            state.SkipWithError("save failed");
            break;
        }
        stamp = saved.stamp;
    }
}

// The home page as at start-up: storage closed, the page created, to the first frame with rows.
void BM_FirstEntries(benchmark::State &state, bool onServer)
{
    useBackend(onServer);
    QQmlComponent component(engine());
    component.setData("import QtQuick\nimport Korvena\nHomePage {}", QUrl());
    for (auto _ : state) {
        DatabaseHelper::instance().close();
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QQuickItem> page(create(component));
        QObject *patients = page ? page->property("patients").value<QObject *>() : nullptr;
        QQuickItem *list = page ? findItem(page.get(), QStringLiteral("patientList")) : nullptr;
        if (!patients || !list) {
            state.SkipWithError("no home page");
            return;
        }
        const bool shown = waitUntil(
            [&] { return !patients->property("loading").toBool() && list->property("count").toInt() > 0; },
            20000);
        if (!shown || !waitFrame()) {
            state.SkipWithError("the list showed no rows");
            return;
        }
        record(state, named("first", onServer), t.nsecsElapsed());
        state.PauseTiming();
        waitUntil([&] { return !patients->property("streaming").toBool(); }, 60000);
        state.ResumeTiming();
    }
}

// Each copy into a database of its own, created before the clock starts.
void BM_MigrateTo(benchmark::State &state)
{
    useBackend(false);
    int n = 0;
    for (auto _ : state) {
        QString error;
        const QString url = server().createDatabase(QStringLiteral("copy%1").arg(++n), &error);
        if (url.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        QElapsedTimer t;
        t.start();
        const migrate::Outcome copied = migrate::migrateTo(AppConfig::dataDirectory(), url);
        record(state, "migrate", t.nsecsElapsed());
        if (!copied.ok() || copied.diagnoses != kRows) {
            state.SkipWithError(copied.error.toStdString().c_str());
            return;
        }
    }
}

void printTable()
{
    printFigures(
        {
            { "read/server", "list read in pieces, 10,000 rows: server", "read/local" },
            { "insert/server", "save a new diagnosis: server", "insert/local" },
            { "update/server", "save a diagnosis again: server", "update/local" },
            { "first/server", "first entries on screen: server", "first/local", 150 },
            { "migrate", "migrate-to 10,000 rows (copy + compare)", "" },
        },
        44,
        "floor ms: the same on the local file in this run (durable saves). The server runs on 127.0.0.1\n"
        "with fsync=off (a cluster of the bench's own): its saves leave out a real server's disk flush.\n"
        "migrate-to has no local counterpart (floor 0).\n");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("KORVENA_RECORD_KEY", kKey);
    FigureRun figures(argc, argv);

    QTemporaryDir folder;
    AppConfig::setDataDirectory(folder.path());
    QElapsedTimer t;
    t.start();
    homebench::seed(kRows);
    DatabaseHelper::instance().close();
    std::printf("seeded %d rows in %.1f s\n", kRows, double(t.elapsed()) / 1000);

    if (const QString error = server().start(); !error.isEmpty()) {
        std::fprintf(stderr, "the PostgreSQL server did not start: %s\n", qPrintable(error));
        return 1;
    }
    QString error;
    serverUrl() = server().createDatabase(QStringLiteral("korvena_bench"), &error);
    const migrate::Outcome copied = serverUrl().isEmpty()
        ? migrate::Outcome { migrate::Status::Failed, error }
        : migrate::migrateTo(folder.path(), serverUrl());
    if (!copied.ok()) {
        std::fprintf(stderr, "the rows did not reach the server: %s\n", qPrintable(copied.error));
        return 1;
    }

    for (const bool onServer : { false, true }) {
        const auto add = [&](const char *name, void (*figure)(benchmark::State &, bool), int iterations) {
            benchmark::RegisterBenchmark(named(name, onServer).c_str(), figure, onServer)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
        };
        add("read", BM_ListRead, 5);
        add("first", BM_FirstEntries, 7);
        add("insert", BM_Insert, 21);
        add("update", BM_Update, 21);
    }
    benchmark::RegisterBenchmark("migrate", BM_MigrateTo)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    const int status = figures.run(argc, argv, printTable);
    useBackend(false);
    return status;
}
