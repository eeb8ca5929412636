#pragma once

// What the window figures' mains share: the table of medians beside their floors, and the process
// around the benchmarks.
#include "bench_window.h"
#include "startup.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQuickStyle>

#include <functional>
#include <string>
#include <vector>

namespace korvena::bench {

// One line of a figure table: the median of the samples under `key` beside the median of those
// under `floor`, against a goal in ms (none when 0).
struct Figure {
    std::string key;
    std::string what;
    std::string floor;
    double goal = 0;
};

// A header "figure (median)  ms  floor ms  goal", then a line for each figure that has samples,
// "ok" under its goal and "OVER" from it, then `note`. `width` is the first column's.
void printFigures(const std::vector<Figure> &figures, int width, const char *note);

// Sets the offscreen platform unless another is asked for; before the application exists.
struct OffscreenUnlessSet {
    OffscreenUnlessSet();
};

// A window figure's process: the application, the Material style and the program's fonts. run()
// runs the benchmarks, then `report`.
template <typename App = QGuiApplication> class FigureRun : OffscreenUnlessSet {
public:
    FigureRun(int &argc, char **argv)
        : _app(argc, argv)
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        startup::registerFonts();
    }

    int run(int &argc, char **argv, const std::function<void()> &report)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        report();
        return 0;
    }

private:
    App _app;
};

} // namespace korvena::bench
