// The gait drawings: one frame painted at the sheet's 400x200 and at 1600x800, beside filling the
// same image with one colour (the floor); and the details sheet playing a full 6 s loop, the work
// of each frame from its animation tick to its swap. Goals: a 400x200 frame under 1 ms, no sheet
// frame over 16 ms.
#include "figures.h"

#include "core/gait/gait_defects.h"
#include "core/gait/gait_theme.h"
#include "modules/physiotherapy/painters/gait_painters.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

namespace {

using namespace korvena::gait;

std::map<std::string, double> &medians()
{
    static std::map<std::string, double> all;
    return all;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every defect and step in turn, the phase moving as in the sheet.
void paintFrames(benchmark::State &state, int width, int height, const char *name)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const GaitSheetTheme theme = gaitSheetTheme(false);
    const auto defects = gaitDefects();
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const GaitDefect &defect = defects[(frame / 4) % defects.size()];
        image.fill(theme.background);
        QPainter painter(&image);
        GaitVisualizerPainter { QString::fromLatin1(defect.id), frame % 4, (frame % 10) / 10.0, theme.roles }
            .paint(painter, QSizeF(width, height));
        painter.end();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        ++frame;
    }
    medians()[name] = median(ms);
}

void fillFloor(benchmark::State &state, int width, int height, const char *name)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        image.fill(QColor(0xF4F7F6));
        benchmark::DoNotOptimize(image.constBits());
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    medians()[name] = median(ms);
}

void BM_Frame400(benchmark::State &state)
{
    paintFrames(state, 400, 200, "frame 400x200");
}
void BM_Fill400(benchmark::State &state)
{
    fillFloor(state, 400, 200, "fill 400x200");
}
void BM_Frame1600(benchmark::State &state)
{
    paintFrames(state, 1600, 800, "frame 1600x800");
}
void BM_Fill1600(benchmark::State &state)
{
    fillFloor(state, 1600, 800, "fill 1600x800");
}
BENCHMARK(BM_Frame400);
BENCHMARK(BM_Fill400);
BENCHMARK(BM_Frame1600);
BENCHMARK(BM_Fill1600);

struct SheetFigures {
    int frames = 0;
    double medianMs = 0;
    double maxMs = 0;
};

// The details sheet of toe walking, open and playing for one loop; each frame's work runs from
// the ticker's step (afterAnimating) to the swap.
SheetFigures playSheet()
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(800, 900);
    window.show();
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Korvena
        GaitDefectCard { width: 760; defect: GaitDefects.defects[0] }
    )",
        QUrl());
    auto *card = qobject_cast<QQuickItem *>(component.create());
    if (!card) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return {};
    }
    card->setParentItem(window.contentItem());
    QMetaObject::invokeMethod(card, "showDetails");

    std::vector<double> frames;
    QElapsedTimer frameTimer;
    QObject::connect(&window, &QQuickWindow::afterAnimating, [&] { frameTimer.start(); });
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
        if (frameTimer.isValid())
            frames.push_back(frameTimer.nsecsElapsed() / 1e6);
        frameTimer.invalidate();
    });
    // Let the sheet come up, then take a full loop.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    frames.clear();
    QEventLoop loop;
    QTimer::singleShot(6000, &loop, &QEventLoop::quit);
    loop.exec();
    delete card;

    SheetFigures figures;
    figures.frames = int(frames.size());
    figures.medianMs = median(frames);
    figures.maxMs = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    return figures;
}

void printTable(const SheetFigures &sheet)
{
    std::printf("\n%-34s %10s %10s %8s\n", "figure (median)", "ms", "floor ms", "goal");
    std::printf("%-34s %10.3f %10.3f %8s\n", "gait frame 400x200", medians()["frame 400x200"],
        medians()["fill 400x200"], "< 1");
    std::printf("%-34s %10.3f %10.3f %8s\n", "gait frame 1600x800", medians()["frame 1600x800"],
        medians()["fill 1600x800"], "-");
    std::printf("%-34s %10.3f %10s %8s\n", "sheet frame while playing", sheet.medianMs, "-", "-");
    std::printf("%-34s %10.3f %10s %8s   (%d frames over 6 s)\n", "sheet frame while playing (max)",
        sheet.maxMs, "-", "< 16", sheet.frames);
}

} // namespace

int main(int argc, char **argv)
{
    korvena::bench::FigureRun figures(argc, argv);
    return figures.run(argc, argv, [] { printTable(playSheet()); });
}
