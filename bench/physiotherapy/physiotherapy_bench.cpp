// The "3. Fizjoterapia" page of the real form beside a minimal Qt Quick window in the same run:
// switching to the page (to its first frame) and a move of the VAS slider (to the next frame, its
// colour band changing with it). Goals: 50 ms and 16 ms.
#include "bench_window.h"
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
    QQmlComponent component(engine(), formPage());
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return;
    }
    for (auto _ : state) {
        form->setProperty("currentPage", 2);
        waitFrame();
        QElapsedTimer t;
        t.start();
        form->setProperty("currentPage", 3);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "switch", t.nsecsElapsed());
        if (!findItem(form.get(), QStringLiteral("clinicalPostureSection"))) {
            state.SkipWithError("page 3 has no physiotherapy sections");
            return;
        }
    }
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
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(values, "setValue", Q_ARG(QString, QStringLiteral("painIntensityVas")),
            Q_ARG(QVariant, double(++i % 11)));
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "slider", t.nsecsElapsed());
    }
}

void printTable()
{
    struct Row {
        const char *key;
        const char *what;
        const char *floor;
        double goal;
    };
    const Row rows[] = {
        { "switch", "switch to 3. Fizjoterapia, first frame", "minimalOpen", 50 },
        { "slider", "VAS slider move to next frame", "minimalChange", 16 },
    };
    std::printf("\n%-40s %10s %10s %8s\n", "figure (median)", "ms", "floor ms", "goal");
    for (const Row &row : rows) {
        const auto found = samples().find(row.key);
        if (found == samples().end())
            continue;
        const double ms = median(found->second);
        const double floor = median(samples()[row.floor]);
        std::printf(
            "%-40s %10.2f %10.2f %8.0f %s\n", row.what, ms, floor, row.goal, ms < row.goal ? "ok" : "OVER");
    }
    std::printf(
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
