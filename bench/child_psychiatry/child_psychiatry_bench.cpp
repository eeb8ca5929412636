// The psychiatry page in the real form page, beside a minimal Qt Quick window in the same run:
// switching to "4. Psychiatria" to its first frame (goal 50 ms), and a disease row's tick to the
// next frame (16 ms) and to the first frame that shows the row open.
#include "figures.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace korvena::bench;

namespace {

constexpr int kPage = 4;

QObject *formOf(QQuickItem *formPage)
{
    return formPage->property("form").value<QObject *>();
}

// The form page on "4. Psychiatria"; null when it fails.
std::unique_ptr<QQuickItem> openPageFour(benchmark::State &state)
{
    return openFormPage(state, kPage);
}

// From leaving "3. Fizjoterapia" to the first frame of page 4.
void BM_PageFourSwitch(benchmark::State &state)
{
    formPageSwitch(state, 3, kPage, "pageSwitch");
}

// The ASD tick as its check box stores it, to the next frame (bold name, border) and to the first
// frame that shows the row open with its level dropdown; then cleared the same way.
void BM_DiseaseTick(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openPageFour(state);
    if (!form)
        return;
    auto *page = form->property("pageItem").value<QQuickItem *>();
    QQuickItem *row = findItem(page, QStringLiteral("disease_asd"));
    QObject *record_ = formOf(form.get());
    if (!row || !record_) {
        state.SkipWithError("no ASD row");
        return;
    }
    bool tick = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(record_, "setMapEntry", Q_ARG(QString, QStringLiteral("selectedDiseases")),
            Q_ARG(QString, QStringLiteral("asd")), Q_ARG(QVariant, tick));
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "tick", t.nsecsElapsed());
        for (int i = 0; i < 5 && row->property("expanded").toBool() != tick; ++i)
            waitFrame();
        if (row->property("expanded").toBool() != tick) {
            state.SkipWithError("the row did not follow its tick");
            return;
        }
        waitFrame();
        samples()["tickOpen"].push_back(t.nsecsElapsed() / 1e6);
        tick = !tick;
    }
}

void printTable()
{
    printFigures(
        {
            { "pageSwitch", "switch to 4. Psychiatria", "minimalOpen", 50 },
            { "tick", "row tick to next frame", "minimalChange", 16 },
            { "tickOpen", "row tick to frame with row open", "minimalChange", 33 },
        },
        32,
        "floor: a minimal window (a label and a button) created to its first frame, or a change of its\n"
        "label to the next frame, in the same run\n");
}

} // namespace

BENCHMARK(minimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(minimalWindowChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFourSwitch)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiseaseTick)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    korvena::bench::FigureRun figures(argc, argv);
    return figures.run(argc, argv, printTable);
}
