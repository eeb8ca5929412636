// Home page figures with 10,000 and with 100,000 stored diagnoses, in the real page and window:
//   first entries on screen: the page created (database opened) to the first frame with rows   goal < 100 ms
//   full list: the same start to the frame after the last row arrived   vs  the floor, goal 1.5 x
//   opening the database                                                 goal < 20 ms
//   one search keystroke to the next frame                               goal < 16 ms
//   an entry opened while the list streams: the wait for storage (one piece of the read)
// The floor is the physical minimum of reading the list: every row read in table order (no index,
// no sort) with its record Base64-decoded and decrypted by bare OpenSSL. The worker's pass, the
// model's load and the keystroke in the model alone are shown as well, to tell where time goes.
// Usage: home_bench [--rows=10000,100000] [benchmark flags]

#include "home_seed_data.h"
#include "raw_floor.h"

#include "app/patient_list_model.h"
#include "startup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace korvena;

namespace {

constexpr char kKey[] = "Bench-record-key-0123456789abcde";

std::map<int, std::unique_ptr<QTemporaryDir>> &folders()
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> f;
    return f;
}

// Points the program at the folder seeded with `rows` diagnoses; the next call opens it.
void useRows(int rows)
{
    DatabaseHelper::instance().close();
    AppConfig::setDataDirectory(folders().at(rows)->path());
}

std::string databasePath()
{
    return QDir(AppConfig::dataDirectory()).filePath(DatabaseHelper::fileName()).toStdString();
}

// Samples in ms by figure name ("first/10000"), for the table at the end.
std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> s;
    return s;
}

void keep(benchmark::State &state, const std::string &name, qint64 nsecs)
{
    state.SetIterationTime(double(nsecs) / 1e9);
    samples()[name].push_back(double(nsecs) / 1e6);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the event loop until `done` holds or 60 s pass, checking after every event; the timer only
// bounds a wait, so the thread sleeps instead of taking a core from the workers it waits for.
template <typename Pred> bool spinUntil(Pred done)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(1);
    while (!done()) {
        if (t.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void BM_Floor_RawRead(benchmark::State &state, int rows)
{
    useRows(rows);
    for (auto _ : state) {
        std::vector<std::string> records;
        records.reserve(size_t(rows));
        QElapsedTimer t;
        t.start();
        const int opened = homebench::rawRead(databasePath(), kKey, records);
        keep(state, "floor/" + std::to_string(rows), t.nsecsElapsed());
        if (opened != rows)
            state.SkipWithError("the floor did not open every record");
    }
}

void BM_OpenDatabase(benchmark::State &state, int rows)
{
    useRows(rows);
    for (auto _ : state) {
        DatabaseHelper::instance().close();
        QElapsedTimer t;
        t.start();
        const QString error = DatabaseHelper::instance().open();
        keep(state, "open/" + std::to_string(rows), t.nsecsElapsed());
        if (!error.isEmpty())
            state.SkipWithError("open failed");
    }
}

// The list's read as its worker does it, in pieces on the calling thread; the number of rows.
int readListInPieces(const std::function<void(ListedPatient &row)> &visit)
{
    PatientListCursor cursor;
    int rows = 0;
    while (!cursor.finished) {
        const auto read = DatabaseHelper::instance().readPatientListPieceSync(cursor,
            cursor.started ? PatientListModel::largestBatchRows : PatientListModel::firstBatchRows,
            std::chrono::milliseconds(8), {}, [&](ListedPatient &row) {
                visit(row);
                return true;
            });
        if (!read.ok())
            return -1;
        rows += read.value;
    }
    return rows;
}

// What the list's workers do, on the calling thread: every row read and made an entry.
void BM_WorkerPass(benchmark::State &state, int rows)
{
    useRows(rows);
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const int read = readListInPieces(
            [&](ListedPatient &row) { benchmark::DoNotOptimize(makeListedEntry(row, now)); });
        keep(state, "worker/" + std::to_string(rows), t.nsecsElapsed());
        if (read != rows)
            state.SkipWithError("wrong row count");
    }
}

// The two halves apart: the storage read (records decrypted), and the entries made of them.
void BM_StorageRead(benchmark::State &state, int rows)
{
    useRows(rows);
    for (auto _ : state) {
        QList<ListedPatient> read;
        QElapsedTimer t;
        t.start();
        const int count = readListInPieces([&](ListedPatient &row) { read.append(std::move(row)); });
        keep(state, "read/" + std::to_string(rows), t.nsecsElapsed());
        if (count != rows)
            state.SkipWithError("wrong row count");
    }
}

void BM_MakeEntries(benchmark::State &state, int rows)
{
    useRows(rows);
    QList<ListedPatient> read;
    readListInPieces([&](ListedPatient &row) { read.append(std::move(row)); });
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (const ListedPatient &row : std::as_const(read))
            benchmark::DoNotOptimize(makeListedEntry(row, now));
        keep(state, "entries/" + std::to_string(rows), t.nsecsElapsed());
    }
}

// The model alone: a refresh until the last row has landed on the UI thread.
void BM_ModelLoad(benchmark::State &state, int rows)
{
    useRows(rows);
    PatientListModel model;
    for (auto _ : state) {
        bool done = false;
        auto c = QObject::connect(&model, &PatientListModel::loaded, [&] { done = true; });
        QElapsedTimer t;
        t.start();
        model.refreshPatients();
        const bool ok = spinUntil([&] { return done; });
        keep(state, "model/" + std::to_string(rows), t.nsecsElapsed());
        QObject::disconnect(c);
        if (!ok || model.count() != rows)
            state.SkipWithError("wrong row count");
    }
}

// An entry opened while the list streams: it waits for one piece of the read, not for all of it.
void BM_OpenWhileStreaming(benchmark::State &state, int rows)
{
    useRows(rows);
    const qint64 oldest
        = DatabaseHelper::instance()
              .getAllPatientSummariesSync<qint64>([](const PatientRow &row) { return row.id; })
              .value.constLast();
    PatientListModel model;
    for (auto _ : state) {
        bool done = false;
        auto c = QObject::connect(&model, &PatientListModel::loaded, [&] { done = true; });
        model.refreshPatients();
        spinUntil([&] { return !model.loading(); });
        QElapsedTimer t;
        t.start();
        auto opened = DatabaseHelper::instance().getPatient(oldest);
        // As the page waits: a blocking wait would run the task itself on this thread, where it
        // queues for the storage lock behind every piece instead of behind one.
        spinUntil([&] { return opened.isFinished(); });
        keep(state, "openStreaming/" + std::to_string(rows), t.nsecsElapsed());
        const bool streaming = model.streaming();
        spinUntil([&] { return done; });
        QObject::disconnect(c);
        if (!opened.result().ok() || !opened.result().value)
            state.SkipWithError("the entry did not open");
        else if (!streaming)
            state.SkipWithError("the list had finished before the entry opened");
    }
}

struct PageWindow {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> page;
    QObject *patients = nullptr;
    QQuickItem *list = nullptr;
    QObject *field = nullptr;
    int frames = 0;

    PageWindow()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1280, 820);
        window.show();
        QObject::connect(&window, &QQuickWindow::frameSwapped, [this] { ++frames; });
    }
    void close()
    {
        page.reset();
        patients = nullptr;
        list = nullptr;
        field = nullptr;
    }
    // Creates the home page; `firstNs` gets the time to the first frame with rows, `fullNs` the time
    // to the frame after the last row arrived.
    bool open(qint64 *firstNs = nullptr, qint64 *fullNs = nullptr)
    {
        close();
        QElapsedTimer t;
        t.start();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Korvena\nHomePage { width: 1280; height: 820 }", QUrl());
        QObject *created = component.create();
        if (!created) {
            qWarning() << component.errors();
            return false;
        }
        page.reset(created);
        auto *item = qobject_cast<QQuickItem *>(created);
        item->setParentItem(window.contentItem());
        list = item->findChild<QQuickItem *>(QStringLiteral("patientList"));
        patients = created->property("patients").value<QObject *>();
        if (!spinUntil([&] {
                return !patients->property("loading").toBool() && list->property("count").toInt() > 0;
            }))
            return false;
        if (!frameAfter())
            return false;
        if (firstNs)
            *firstNs = t.nsecsElapsed();
        if (!spinUntil([&] { return !patients->property("streaming").toBool(); }) || !frameAfter())
            return false;
        if (fullNs)
            *fullNs = t.nsecsElapsed();
        return true;
    }
    bool frameAfter()
    {
        const int before = frames;
        window.update();
        return spinUntil([&] { return frames > before; });
    }
    QObject *searchField()
    {
        if (!field)
            field = page->findChild<QObject *>(QStringLiteral("searchField"));
        return field;
    }
};

// Made on first use and destroyed before the application.
std::unique_ptr<PageWindow> &pageWindowSlot()
{
    static std::unique_ptr<PageWindow> w;
    return w;
}

PageWindow &pageWindow()
{
    if (!pageWindowSlot())
        pageWindowSlot() = std::make_unique<PageWindow>();
    return *pageWindowSlot();
}

// Each time from a closed database, as at start-up.
void BM_PageOpened(benchmark::State &state, int rows)
{
    useRows(rows);
    PageWindow &w = pageWindow();
    for (auto _ : state) {
        DatabaseHelper::instance().close();
        qint64 first = 0;
        qint64 full = 0;
        if (!w.open(&first, &full)) {
            state.SkipWithError("page did not show rows");
            break;
        }
        keep(state, "first/" + std::to_string(rows), first);
        samples()["full/" + std::to_string(rows)].push_back(double(full) / 1e6);
        if (w.list->property("count").toInt() != rows)
            state.SkipWithError("wrong row count");
    }
    w.close();
}

// The two texts a keystroke moves between: adding or removing the last letter.
const QString kQueries[] = { QStringLiteral("anna nowak 1"), QStringLiteral("anna nowak 12") };

void BM_KeystrokeModel(benchmark::State &state, int rows)
{
    useRows(rows);
    PatientListModel model;
    bool done = false;
    QObject::connect(&model, &PatientListModel::loaded, [&] { done = true; });
    model.refreshPatients();
    spinUntil([&] { return done; });
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        model.filterPatients(kQueries[n++ % 2]);
        keep(state, "keyModel/" + std::to_string(rows), t.nsecsElapsed());
    }
}

void BM_KeystrokeToFrame(benchmark::State &state, int rows)
{
    useRows(rows);
    PageWindow &w = pageWindow();
    if (!w.open()) {
        state.SkipWithError("page did not open");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.searchField()->setProperty("text", kQueries[n++ % 2]);
        const bool framed = w.frameAfter();
        keep(state, "key/" + std::to_string(rows), t.nsecsElapsed());
        if (!framed)
            state.SkipWithError("no frame");
    }
    w.close();
}

void printTable(const std::vector<int> &sizes)
{
    std::printf("\n%-44s", "figure (median, ms)");
    for (const int rows : sizes)
        std::printf(" %12d", rows);
    std::printf("   goal\n");
    const auto line = [&](const char *label, const std::string &key, const char *goal) {
        std::printf("%-44s", label);
        for (const int rows : sizes)
            std::printf(" %12.1f", median(samples()[key + "/" + std::to_string(rows)]));
        std::printf("   %s\n", goal);
    };
    line("first entries on screen", "first", "< 100 ms at both sizes");
    line("full list on screen", "full", "<= 1.5 x floor");
    line("floor: unsorted raw read + Base64 + cipher", "floor", "");
    std::printf("%-44s", "full list / floor");
    for (const int rows : sizes) {
        const std::string n = std::to_string(rows);
        std::printf(" %12.2f", median(samples()["full/" + n]) / median(samples()["floor/" + n]));
    }
    std::printf("   <= 1.5\n");
    line("  worker pass (read + entries, one thread)", "worker", "");
    line("    storage read in pieces (records decrypted)", "read", "");
    line("    entries made of the decrypted rows", "entries", "");
    line("  model load (to the UI thread)", "model", "");
    line("open the database", "open", "< 20 ms");
    line("open an entry while the list streams", "openStreaming", "");
    line("search keystroke to the next frame", "key", "< 16 ms");
    line("  search keystroke in the model alone", "keyModel", "");
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KORVENA_RECORD_KEY", kKey);
    std::vector<int> sizes { 10000, 100000 };
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            sizes.clear();
            for (const QByteArray &n : QByteArray(argv[i] + 7).split(','))
                sizes.push_back(n.toInt());
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = int(args.size());
    QGuiApplication app(count, args.data());
    QQuickStyle::setStyle(QStringLiteral("Material"));
    startup::registerFonts();

    for (const int rows : sizes) {
        folders()[rows] = std::make_unique<QTemporaryDir>();
        useRows(rows);
        QElapsedTimer t;
        t.start();
        homebench::seed(rows);
        std::printf("seeded %d rows in %.1f s\n", rows, double(t.elapsed()) / 1000);
        std::fflush(stdout);
    }
    // The first list of a run starts the background check of the whole file; it is let finish here
    // so that it does not share the cores with the figures.
    useRows(sizes.front());
    if (!pageWindow().open())
        std::fputs("the home page did not open: its figures are missing\n", stderr);
    pageWindow().close();
    QThreadPool::globalInstance()->waitForDone();

    using Figure = void (*)(benchmark::State &, int);
    struct Entry {
        const char *name;
        Figure figure;
        benchmark::TimeUnit unit;
        int iterations; // 0: fewer for the large table
    };
    static const Entry figures[] = {
        { "floor", BM_Floor_RawRead, benchmark::kMillisecond, 0 },
        { "open", BM_OpenDatabase, benchmark::kMillisecond, 21 },
        { "worker", BM_WorkerPass, benchmark::kMillisecond, 0 },
        { "read", BM_StorageRead, benchmark::kMillisecond, 0 },
        { "entries", BM_MakeEntries, benchmark::kMillisecond, 0 },
        { "model", BM_ModelLoad, benchmark::kMillisecond, 0 },
        { "page", BM_PageOpened, benchmark::kMillisecond, 0 },
        { "openStreaming", BM_OpenWhileStreaming, benchmark::kMillisecond, 0 },
        { "keyModel", BM_KeystrokeModel, benchmark::kMicrosecond, 40 },
        { "key", BM_KeystrokeToFrame, benchmark::kMillisecond, 40 },
    };
    for (const int rows : sizes) {
        for (const Entry &f : figures) {
            const std::string name = std::string(f.name) + "/" + std::to_string(rows);
            benchmark::RegisterBenchmark(name.c_str(), f.figure, rows)
                ->UseManualTime()
                ->Unit(f.unit)
                ->Iterations(f.iterations ? f.iterations
                        : rows > 20000    ? 3
                                          : 5);
        }
    }
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    printTable(sizes);
    std::fflush(stdout);
    pageWindowSlot().reset();
    DatabaseHelper::instance().close();
    benchmark::Shutdown();
    return 0;
}
