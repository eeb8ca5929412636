/*
 * Prints the median table from the samples the figures recorded, and forces the offscreen platform
 * when none is set.
 */
#include "figures.h"

#include <cstdio>

namespace korvena::bench {

void printFigures(const std::vector<Figure> &figures, int width, const char *note)
{
    std::printf("\n%-*s %10s %10s %8s\n", width, "figure (median)", "ms", "floor ms", "goal");
    for (const Figure &figure : figures) {
        // A figure with no samples under its key prints no line.
        const auto found = samples().find(figure.key);
        if (found == samples().end())
            continue;
        const double ms = median(found->second);
        // operator[] inserts an empty vector for a floor never recorded, so that floor prints as
        // 0.00.
        const double floor = median(samples()[figure.floor]);
        if (figure.goal <= 0)
            std::printf("%-*s %10.2f %10.2f %8s\n", width, figure.what.c_str(), ms, floor, "-");
        else
            std::printf("%-*s %10.2f %10.2f %8.0f %s\n", width, figure.what.c_str(), ms, floor, figure.goal,
                ms < figure.goal ? "ok" : "OVER");
    }
    std::printf("%s", note);
}

OffscreenUnlessSet::OffscreenUnlessSet()
{
    // Must run before the application is made; FigureRun gets this by having it as a base, which
    // is constructed before its `_app` member.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace korvena::bench
