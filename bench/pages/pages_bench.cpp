// Switching the real form page to "5. Logopedia", "6. Poznawcze" and "7. Biomedyczny", each to its
// first frame, beside a minimal Qt Quick window in the same run. Goal: under 50 ms per switch.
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

constexpr double kGoalMs = 50;

// From leaving the previous of the three pages (7 before 5) to the first frame of `page`.
void BM_PageSwitch(benchmark::State &state, int page)
{
    formPageSwitch(state, page == 5 ? 7 : page - 1, page, "page" + std::to_string(page));
}

void printTable()
{
    printFigures(
        {
            { "page5", "switch to 5. Logopedia", "minimalOpen", kGoalMs },
            { "page6", "switch to 6. Poznawcze", "minimalOpen", kGoalMs },
            { "page7", "switch to 7. Biomedyczny", "minimalOpen", kGoalMs },
        },
        30, "floor: a minimal window (a label and a button) created to its first frame in the same run\n");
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
    korvena::bench::FigureRun figures(argc, argv);
    return figures.run(argc, argv, printTable);
}
