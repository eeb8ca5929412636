// Switching the real form page to "5. Logopedia", "6. Poznawcze" and "7. Biomedyczny", each to its
// first frame, beside a minimal Qt Quick window in the same run. Goal: under 50 ms per switch.
#include "bench_window.h"
#include "startup.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>
#include <string>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace korvena::bench;

namespace {

constexpr double kGoalMs = 50;

// From leaving the previous of the three pages (7 before 5) to the first frame of `page`.
void BM_PageSwitch(benchmark::State &state, int page)
{
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return;
    }
    const int previous = page == 5 ? 7 : page - 1;
    for (auto _ : state) {
        form->setProperty("currentPage", previous);
        waitFrame();
        QElapsedTimer t;
        t.start();
        form->setProperty("currentPage", page);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "page" + std::to_string(page), t.nsecsElapsed());
    }
}

void printTable()
{
    const std::pair<const char *, const char *> rows[] = {
        { "page5", "switch to 5. Logopedia" },
        { "page6", "switch to 6. Poznawcze" },
        { "page7", "switch to 7. Biomedyczny" },
    };
    const double floor = median(samples()["minimalOpen"]);
    std::printf("\n%-30s %10s %10s %8s\n", "figure (median)", "ms", "floor ms", "goal");
    for (const auto &[key, what] : rows) {
        const auto found = samples().find(key);
        if (found == samples().end())
            continue;
        const double ms = median(found->second);
        std::printf("%-30s %10.2f %10.2f %8.0f %s\n", what, ms, floor, kGoalMs, ms < kGoalMs ? "ok" : "OVER");
    }
    std::printf(
        "floor: a minimal window (a label and a button) created to its first frame in the same run\n");
}

} // namespace

BENCHMARK(minimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageSwitch, speech_therapy, 5)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageSwitch, cognitive, 6)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PageSwitch, biomedical, 7)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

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
