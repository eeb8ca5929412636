// Form page figures beside a minimal Qt Quick window in the same run: opening the page (create to
// first frame), switching pages, switching to an eleven-section page and a choice change on it
// to the next frame. Goals: open 300 ms, switch to eleven sections 50 ms, choice change 16 ms.
#include "figures.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

namespace {

using namespace korvena::bench;

// The running benchmark, set by each (this benchmark library's State has no name).
const char *current = "";

// Keeps the sample under the running benchmark's name.
void record(benchmark::State &state, qint64 nsecs)
{
    korvena::bench::record(state, current, nsecs);
}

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
    minimalWindowOpen(state);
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
    minimalWindowChange(state);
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

void printTable()
{
    printFigures(
        {
            { "BM_FormPageOpen", "form open, create to first frame", "minimalOpen", 300 },
            { "BM_FormPageSwitch", "page switch to first frame", "minimalChange", 16 },
            { "BM_ElevenSectionSwitch", "switch to 11 sections, first frame", "minimalChange", 50 },
            { "BM_ElevenSectionChoiceChange", "choice change on 11 sections", "minimalChange", 16 },
            { "BM_ChoiceChange", "choice change on 40 dropdowns", "minimalChange", 16 },
        },
        38, "floor: the minimal window (a label and a button) opened or changed in the same run\n");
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
    korvena::bench::FigureRun figures(argc, argv);
    return figures.run(argc, argv, printTable);
}
