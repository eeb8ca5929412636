// Switching the real form page to "5. Logopedia", "6. Poznawcze" and "7. Biomedyczny", each to its
// first frame, beside a minimal Qt Quick window in the same run. Goal: under 50 ms per switch.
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

constexpr double kGoalMs = 50;

std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

void record(benchmark::State &state, const std::string &name, qint64 nsecs)
{
    state.SetIterationTime(nsecs / 1e9);
    samples()[name].push_back(nsecs / 1e6);
}

QQmlEngine *engine()
{
    static QQmlEngine *e = [] {
        auto *created = new QQmlEngine;
        created->addImportPath(QStringLiteral("qrc:/"));
        return created;
    }();
    return e;
}

QQuickWindow *window()
{
    static QQuickWindow *w = [] {
        auto *created = new QQuickWindow;
        created->resize(1280, 820);
        created->show();
        return created;
    }();
    return w;
}

bool waitFrame()
{
    QEventLoop loop;
    bool swapped = false;
    auto c = QObject::connect(window(), &QQuickWindow::frameSwapped, &loop, [&] {
        swapped = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    window()->update();
    loop.exec();
    QObject::disconnect(c);
    return swapped;
}

QQuickItem *create(QQmlComponent &component)
{
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    item->setParentItem(window()->contentItem());
    item->setSize(window()->size());
    return item;
}

const char *kMinimal = "import QtQuick\nimport QtQuick.Controls\n"
                       "Rectangle { color: 'white'; property int n: 0\n"
                       "  Column { Label { text: 'Korvena ' + n } Button { text: 'OK' } } }";

// The floor for a switch that builds a page: a minimal item created to its first frame.
void BM_MinimalWindowOpen(benchmark::State &state)
{
    QQmlComponent component(engine());
    component.setData(kMinimal, QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/minimal.qml")));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QQuickItem> item(create(component));
        if (!item || !waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "minimal", t.nsecsElapsed());
        item.reset();
        waitFrame();
    }
}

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

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printTable()
{
    const std::pair<const char *, const char *> rows[] = {
        { "page5", "switch to 5. Logopedia" },
        { "page6", "switch to 6. Poznawcze" },
        { "page7", "switch to 7. Biomedyczny" },
    };
    const double floor = median(samples()["minimal"]);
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

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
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
