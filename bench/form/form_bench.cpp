// Form page figures beside a minimal Qt Quick window in the same run: opening the page (create to
// first frame), switching pages, switching to an eleven-section page and a choice change on it
// to the next frame. Goals: open 300 ms, switch to eleven sections 50 ms, choice change 16 ms.
#include "startup.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

namespace {

// Every iteration's time by benchmark, for the table printed at the end.
std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

// The running benchmark, set by each (this benchmark library's State has no name).
const char *current = "";

void record(benchmark::State &state, qint64 nsecs)
{
    state.SetIterationTime(nsecs / 1e9);
    samples()[current].push_back(nsecs / 1e6);
}

QQmlEngine *engine()
{
    static QQmlEngine *e = [] {
        auto *created = new QQmlEngine;
        created->addImportPath(QStringLiteral("qrc:/"));
        return created;
    }();
    return e;
}

QQuickWindow *window()
{
    static QQuickWindow *w = [] {
        auto *created = new QQuickWindow;
        created->resize(1280, 820);
        created->show();
        // As the application's window does: asynchronous loaders are built between frames.
        engine()->setIncubationController(created->incubationController());
        return created;
    }();
    return w;
}

bool waitFrame()
{
    QEventLoop loop;
    bool swapped = false;
    auto c = QObject::connect(window(), &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window()->update();
    loop.exec();
    QObject::disconnect(c);
    return swapped;
}

QQuickItem *create(QQmlComponent &component)
{
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    item->setParentItem(window()->contentItem());
    item->setSize(window()->size());
    return item;
}

const char *kMinimal = "import QtQuick\nimport QtQuick.Controls\n"
                       "Rectangle { color: 'white'; property int n: 0\n"
                       "  Column { Label { text: 'Korvena ' + n } Button { text: 'OK' } } }";

void timeCreation(benchmark::State &state, QQmlComponent &component)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QQuickItem> item(create(component));
        if (!item || !waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, t.nsecsElapsed());
        item.reset();
        waitFrame();
    }
}

void BM_MinimalWindowOpen(benchmark::State &state)
{
    current = __func__;
    QQmlComponent component(engine());
    component.setData(kMinimal, QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/minimal.qml")));
    timeCreation(state, component);
}

void BM_FormPageOpen(benchmark::State &state)
{
    current = __func__;
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    timeCreation(state, component);
}

// Time from a property write to the frame that shows it.
template <typename Change> void timeChange(benchmark::State &state, QQuickItem *item, Change change)
{
    if (!item || !waitFrame()) {
        state.SkipWithError("no item");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        change(item, ++i);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, t.nsecsElapsed());
    }
}

void BM_MinimalWindowChange(benchmark::State &state)
{
    current = __func__;
    QQmlComponent component(engine());
    component.setData(kMinimal, QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/minimal.qml")));
    std::unique_ptr<QQuickItem> item(create(component));
    timeChange(state, item.get(), [](QQuickItem *it, int i) { it->setProperty("n", i); });
}

void BM_FormPageSwitch(benchmark::State &state)
{
    current = __func__;
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    std::unique_ptr<QQuickItem> item(create(component));
    timeChange(state, item.get(), [](QQuickItem *it, int i) { it->setProperty("currentPage", i % 8); });
}

void BM_ChoiceChange(benchmark::State &state)
{
    current = __func__;
    QQmlComponent component(
        engine(), QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/ChoicePage.qml")));
    std::unique_ptr<QQuickItem> item(create(component));
    timeChange(state, item.get(), [](QQuickItem *it, int i) {
        QObject *form = it->property("form").value<QObject *>();
        const QStringList keys = it->property("choiceKeys").toStringList();
        QMetaObject::invokeMethod(form, "setValue", Q_ARG(QString, keys.value(i % keys.size())),
            Q_ARG(QVariant, QString::number(i % 5)));
    });
}

const char *kElevenSectionForm = KORVENA_BENCH_DIR "/ElevenSectionForm.qml";

// From leaving an empty page for the eleven-section page to that page's first frame.
void BM_ElevenSectionSwitch(benchmark::State &state)
{
    current = __func__;
    QQmlComponent component(engine(), QUrl::fromLocalFile(QString::fromUtf8(kElevenSectionForm)));
    std::unique_ptr<QQuickItem> item(create(component));
    if (!item || !waitFrame()) {
        state.SkipWithError("no item");
        return;
    }
    for (auto _ : state) {
        item->setProperty("currentPage", 2);
        waitFrame();
        QElapsedTimer t;
        t.start();
        item->setProperty("currentPage", 1);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, t.nsecsElapsed());
    }
}

// A grade of the eleven-section page changed to the frame that shows it.
void BM_ElevenSectionChoiceChange(benchmark::State &state)
{
    current = __func__;
    QQmlComponent component(engine(), QUrl::fromLocalFile(QString::fromUtf8(kElevenSectionForm)));
    std::unique_ptr<QQuickItem> item(create(component));
    if (item)
        item->setProperty("currentPage", 1);
    QObject *form = item ? item->property("form").value<QObject *>() : nullptr;
    // Let the whole page be built first.
    for (int i = 0; i < 20; ++i)
        waitFrame();
    timeChange(state, item.get(), [form](QQuickItem *, int i) {
        QMetaObject::invokeMethod(form, "setValue", Q_ARG(QString, QStringLiteral("atosLeftScale")),
            Q_ARG(QVariant, QString::number(i % 5)));
    });
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printTable()
{
    struct Row {
        const char *what;
        const char *bench;
        const char *floor;
        double goal;
    };
    const Row rows[] = {
        { "form open, create to first frame", "BM_FormPageOpen", "BM_MinimalWindowOpen", 300 },
        { "page switch to first frame", "BM_FormPageSwitch", "BM_MinimalWindowChange", 16 },
        { "switch to 11 sections, first frame", "BM_ElevenSectionSwitch", "BM_MinimalWindowChange", 50 },
        { "choice change on 11 sections", "BM_ElevenSectionChoiceChange", "BM_MinimalWindowChange", 16 },
        { "choice change on 40 dropdowns", "BM_ChoiceChange", "BM_MinimalWindowChange", 16 },
    };
    std::printf("\n%-38s %10s %10s %8s %s\n", "figure (median)", "ms", "floor ms", "goal", "");
    for (const Row &row : rows) {
        const auto found = samples().find(row.bench);
        if (found == samples().end())
            continue;
        const double ms = median(found->second);
        const double floor = median(samples()[row.floor]);
        std::printf(
            "%-38s %10.2f %10.2f %8.0f %s\n", row.what, ms, floor, row.goal, ms < row.goal ? "ok" : "OVER");
    }
    std::printf("floor: the minimal window (a label and a button) opened or changed in the same run\n");
}

} // namespace

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormPageOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormPageSwitch)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoiceChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElevenSectionSwitch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElevenSectionChoiceChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    korvena::startup::registerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
