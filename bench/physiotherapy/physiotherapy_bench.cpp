// The "3. Fizjoterapia" page of the real form beside a minimal Qt Quick window in the same run:
// switching to the page (to its first frame) and a move of the VAS slider (to the next frame, its
// colour band changing with it). Goals: 50 ms and 16 ms.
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

QUrl formPage()
{
    return QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml"));
}

// From leaving the occupational therapy page to the first frame of "3. Fizjoterapia".
void BM_PhysiotherapyPageSwitch(benchmark::State &state)
{
    formPageSwitch(state, 2, 3, "switch", [](QQuickItem *form) {
        return findItem(form, QStringLiteral("clinicalPostureSection"))
            ? nullptr
            : "page 3 has no physiotherapy sections";
    });
}

// The VAS slider moved one step, as its thumb writes it through the form, to the frame that shows
// it (heading, position and band colour).
void BM_VasSliderMove(benchmark::State &state)
{
    QQmlComponent component(engine(), formPage());
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form) {
        state.SkipWithError("no form page");
        return;
    }
    form->setProperty("currentPage", 3);
    for (int i = 0; i < 20; ++i)
        waitFrame();
    QQuickItem *body = findItem(form.get(), QStringLiteral("clinicalPainDiagnosticsSectionBody"));
    if (!body) {
        state.SkipWithError("no pain section");
        return;
    }
    body->setProperty("expanded", true);
    for (int i = 0; i < 5; ++i)
        waitFrame();
    QQuickItem *slider = findItem(body, QStringLiteral("slider_painIntensityVas"));
    if (!slider) {
        state.SkipWithError("no VAS slider");
        return;
    }
    QObject *values = form->property("form").value<QObject *>();
    changeToNextFrame(state, "slider", [values](int i) {
        QMetaObject::invokeMethod(values, "setValue", Q_ARG(QString, QStringLiteral("painIntensityVas")),
            Q_ARG(QVariant, double(i % 11)));
    });
}

void printTable()
{
    printFigures(
        {
            { "switch", "switch to 3. Fizjoterapia, first frame", "minimalOpen", 50 },
            { "slider", "VAS slider move to next frame", "minimalChange", 16 },
        },
        40,
        "floor: a minimal window (a label and a button) created to its first frame, or changed to its\n"
        "next frame, in the same run\n");
}

} // namespace

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysiotherapyPageSwitch)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VasSliderMove)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    korvena::bench::FigureRun figures(argc, argv);
    return figures.run(argc, argv, printTable);
}
