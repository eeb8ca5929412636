// The occupational therapy page in the real form page, beside a minimal Qt Quick window in the
// same run: switching to "2. Terapia Zajęciowa" to its first frame (goal 50 ms), a move of the
// frustration-tolerance slider to the next frame (16 ms) and opening a compendium sheet to its
// first frame (100 ms).
#include "figures.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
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

using namespace korvena::bench;

void BM_MinimalWindowOpen(benchmark::State &state)
{
    minimalWindowOpen(state);
}

void BM_MinimalWindowChange(benchmark::State &state)
{
    minimalWindowChange(state);
}

constexpr int kPage = 2;

// The form page on "2. Terapia Zajęciowa" with the process skills opened; null when it fails.
std::unique_ptr<QQuickItem> openPageTwo(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openFormPage(state, kPage);
    if (!form)
        return nullptr;
    auto *page = form->property("pageItem").value<QQuickItem *>();
    QQuickItem *body = findItem(page, QStringLiteral("clinicalProcessSkillsSectionBody"));
    if (!body) {
        state.SkipWithError("no process skills body");
        return nullptr;
    }
    body->setProperty("expanded", true);
    waitFrame();
    return form;
}

// From leaving "3. Fizjoterapia" to the first frame of page 2.
void BM_PageTwoSwitch(benchmark::State &state)
{
    formPageSwitch(state, 3, kPage, "pageSwitch");
}

// One whole step of the slider as a drag makes it (value, then moved), to the next frame.
void BM_SliderMove(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openPageTwo(state);
    if (!form)
        return;
    auto *page = form->property("pageItem").value<QQuickItem *>();
    QQuickItem *field = findItem(page, QStringLiteral("slider_processFrustrationTolerance"));
    auto *slider = field ? field->property("slider").value<QQuickItem *>() : nullptr;
    if (!slider) {
        state.SkipWithError("no slider");
        return;
    }
    changeToNextFrame(state, "sliderMove", [slider](int i) {
        slider->setProperty("value", 1.0 + (i % 5));
        QMetaObject::invokeMethod(slider, "moved");
    });
}

// The process skills' instruction button pressed, to the first frame with the sheet.
void BM_CompendiumOpen(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openPageTwo(state);
    if (!form)
        return;
    auto *page = form->property("pageItem").value<QQuickItem *>();
    QQuickItem *section = findItem(page, QStringLiteral("clinicalProcessSkillsSection"));
    QQuickItem *button = findItem(section, QStringLiteral("instructionButton"));
    if (!button) {
        state.SkipWithError("no instruction button");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(button, "open");
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "compendiumOpen", t.nsecsElapsed());
        auto *sheet = button->property("sheet").value<QObject *>();
        if (!sheet || !waitUntil([sheet] { return sheet->property("opened").toBool(); })) {
            state.SkipWithError("sheet did not open");
            return;
        }
        QMetaObject::invokeMethod(sheet, "close");
        if (!waitUntil([button] { return button->property("sheet").value<QObject *>() == nullptr; })) {
            state.SkipWithError("sheet did not close");
            return;
        }
        waitFrame();
    }
}

void printTable()
{
    printFigures(
        {
            { "pageSwitch", "switch to 2. Terapia Zajęciowa", "minimalOpen", 50 },
            { "sliderMove", "slider move to next frame", "minimalChange", 16 },
            { "compendiumOpen", "compendium sheet to 1st frame", "minimalOpen", 100 },
        },
        32,
        "floor: a minimal window (a label and a button) created to its first frame, or a change of its\n"
        "label to the next frame, in the same run\n");
}

} // namespace

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTwoSwitch)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderMove)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompendiumOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    korvena::bench::FigureRun figures(argc, argv);
    return figures.run(argc, argv, printTable);
}
