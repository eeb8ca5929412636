// Home page figures over 10,000 stored diagnoses, each beside a floor measured in the same run:
//   the list's worker pass (read + entries, streamed)  vs  DatabaseHelper::getAllPatientsSync
//   model load (that pass, delivered to the UI thread) vs  the same storage read
//   page opened to the first frame that shows rows    vs  the same storage read
//   one search keystroke (model only / model + frame)  vs  a plain substring scan of the names

#include "home_seed_data.h"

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
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace korvena;

namespace {

constexpr int kRows = 10000;

// Runs the event loop until `done` holds or 30 s pass; sleeps between checks so the
// benchmark's own thread does not take a core from the workers it waits for.
template <typename Pred> bool spinUntil(Pred done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer t;
    t.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > 30000)
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    return done();
}

void BM_Floor_StorageRead(benchmark::State &state)
{
    for (auto _ : state) {
        auto rows = DatabaseHelper::instance().getAllPatientsSync();
        if (rows.value.size() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
}

// The decoding step alone, on rows already read.
void BM_DecodeEntries(benchmark::State &state)
{
    const auto rows = DatabaseHelper::instance().getAllPatientsSync().value;
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(makePatientEntries(rows, now));
}

// What the list's worker does: each row becomes its entry as soon as it is decrypted.
void BM_SummaryRead(benchmark::State &state)
{
    const QDateTime now = QDateTime::currentDateTime();
    const std::function<PatientEntry(const PatientRow &)> summarize
        = [&](const PatientRow &row) { return makePatientEntry(row, now); };
    for (auto _ : state) {
        auto entries = DatabaseHelper::instance().getAllPatientSummariesSync<PatientEntry>(summarize);
        if (entries.value.size() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(entries);
    }
}

void BM_ModelLoad(benchmark::State &state)
{
    PatientListModel model;
    for (auto _ : state) {
        bool done = false;
        auto c = QObject::connect(&model, &PatientListModel::loaded, [&] { done = true; });
        model.refreshPatients();
        if (!spinUntil([&] { return done; }))
            state.SkipWithError("no rows");
        QObject::disconnect(c);
    }
    if (model.count() != kRows)
        state.SkipWithError("wrong row count");
}

struct PageWindow {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> page;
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
    // Creates the home page and returns once a frame with rows on it has been shown.
    bool open()
    {
        page.reset();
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
        auto *patients = created->property("patients").value<QObject *>();
        if (!spinUntil([&] {
                return !patients->property("loading").toBool() && list->property("count").toInt() > 0;
            }))
            return false;
        return frameAfter();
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

PageWindow &pageWindow()
{
    static PageWindow w;
    return w;
}

void BM_PageFirstRowsShown(benchmark::State &state)
{
    PageWindow &w = pageWindow();
    for (auto _ : state) {
        if (!w.open())
            state.SkipWithError("page did not show rows");
    }
}

// The two texts a keystroke moves between: adding or removing the last letter.
const QString kQueries[] = { QStringLiteral("anna nowak 1"), QStringLiteral("anna nowak 12") };

void BM_Floor_SubstringScan(benchmark::State &state)
{
    QList<QString> names;
    for (int i = 0; i < kRows; ++i)
        names << homebench::childName(i).toLower();
    int n = 0;
    for (auto _ : state) {
        const QString &q = kQueries[n++ % 2];
        int hits = 0;
        for (const QString &name : names)
            hits += name.contains(q);
        benchmark::DoNotOptimize(hits);
    }
}

void BM_KeystrokeModel(benchmark::State &state)
{
    PatientListModel model;
    bool done = false;
    QObject::connect(&model, &PatientListModel::loaded, [&] { done = true; });
    model.refreshPatients();
    spinUntil([&] { return done; });
    int n = 0;
    for (auto _ : state)
        model.filterPatients(kQueries[n++ % 2]);
}

void BM_KeystrokeToFrame(benchmark::State &state)
{
    PageWindow &w = pageWindow();
    if (!w.page && !w.open()) {
        state.SkipWithError("page did not open");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        w.searchField()->setProperty("text", kQueries[n++ % 2]);
        if (!w.frameAfter())
            state.SkipWithError("no frame");
    }
    w.searchField()->setProperty("text", QString());
}

} // namespace

BENCHMARK(BM_Floor_StorageRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeEntries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SummaryRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ModelLoad)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PageFirstRowsShown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Floor_SubstringScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeToFrame)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QTemporaryDir dir;
    AppConfig::setDataDirectory(dir.path());
    startup::registerFonts();
    homebench::seed(kRows);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
