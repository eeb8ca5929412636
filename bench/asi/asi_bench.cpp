// The "1. ASI" page of the real form, all eleven sections, beside a minimal Qt Quick window in the
// same run: switching to the page (to its first frame, and until every section is built), a
// reflex and a sensory grade change (to the next frame) and opening an examination method for
// the first time (to the first frame that shows it). Goals: 50 ms, 16 ms and 50 ms.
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

// From leaving the interview page to the first frame of "1. ASI" with its sections.
void BM_AsiPageSwitch(benchmark::State &state)
{
    QQmlComponent component(engine(), formPage());
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return;
    }
    for (auto _ : state) {
        form->setProperty("currentPage", 0);
        waitFrame();
        QElapsedTimer t;
        t.start();
        form->setProperty("currentPage", 1);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "switch", t.nsecsElapsed());
        // The later sections follow in the next frames; the page is complete once `ready`.
        QQuickItem *page = findItem(form.get(), QStringLiteral("formPage1"));
        for (int k = 0; k < 200 && page && !page->property("ready").toBool(); ++k)
            waitFrame();
        if (!page || !page->property("ready").toBool()) {
            state.SkipWithError("page 1 never completed");
            return;
        }
        waitFrame();
        samples()["allBuilt"].push_back(t.nsecsElapsed() / 1e6);
        if (!findItem(form.get(), QStringLiteral("clinicalPalmarSection"))
            || !findItem(form.get(), QStringLiteral("clinicalAuditoryVisualSection"))) {
            state.SkipWithError("page 1 lacks its reflex or sensory sections");
            return;
        }
    }
}

// Waits, frame by frame, until page 1 has built every section.
bool waitPageReady(QQuickItem *form)
{
    for (int k = 0; k < 200; ++k) {
        QQuickItem *page = findItem(form, QStringLiteral("formPage1"));
        if (page && page->property("ready").toBool())
            return waitFrame();
        waitFrame();
    }
    return false;
}

// A grade written through the form to the frame that shows it.
void BM_AsiGradeChange(benchmark::State &state, const char *key, const char *metric)
{
    QQmlComponent component(engine(), formPage());
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form) {
        state.SkipWithError("no form page");
        return;
    }
    form->setProperty("currentPage", 1);
    if (!waitPageReady(form.get())) {
        state.SkipWithError("page 1 never completed");
        return;
    }
    QObject *values = form->property("form").value<QObject *>();
    changeToNextFrame(state, metric, [values, key](int i) {
        QMetaObject::invokeMethod(values, "setValue", Q_ARG(QString, QString::fromLatin1(key)),
            Q_ARG(QVariant, QString::number(i % 5)));
    });
}

// Opening a method panel for the first time (the view is built then) to its first frame.
void BM_MethodViewExpand(
    benchmark::State &state, const char *section, const char *panelName, const char *view, const char *metric)
{
    QQmlComponent component(engine(), formPage());
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return;
    }
    for (auto _ : state) {
        // A fresh page each time: its panels start collapsed and unbuilt.
        form->setProperty("currentPage", 0);
        waitFrame();
        form->setProperty("currentPage", 1);
        if (!waitPageReady(form.get())) {
            state.SkipWithError("page 1 never completed");
            return;
        }
        QQuickItem *panel
            = findItem(findItem(form.get(), QString::fromLatin1(section)), QString::fromLatin1(panelName));
        if (!panel) {
            state.SkipWithError("no method panel");
            return;
        }
        QElapsedTimer t;
        t.start();
        panel->setProperty("expanded", true);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, metric, t.nsecsElapsed());
        if (!findItem(panel, QString::fromLatin1(view))) {
            state.SkipWithError("method view not built");
            return;
        }
    }
}

void printTable()
{
    printFigures(
        {
            { "switch", "switch to 1. ASI, first frame", "minimalOpen", 50 },
            { "allBuilt", "  ... all 11 sections built", "minimalOpen", 0 },
            { "grade", "reflex grade change, next frame", "minimalChange", 16 },
            { "sensoryGrade", "sensory grade change, next frame", "minimalChange", 16 },
            { "expand", "open ATOS method, first frame", "minimalOpen", 50 },
            { "expandNystagmus", "open PRN method, first frame", "minimalOpen", 50 },
        },
        32,
        "floor: a minimal window (a label and a button) created to its first frame, or changed to its\n"
        "next frame, in the same run\n");
}

} // namespace

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AsiPageSwitch)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AsiGradeChange, reflex, "atosLeftScale", "grade")
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AsiGradeChange, sensory, "tactileDefensivenessScale", "sensoryGrade")
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MethodViewExpand, atos, "clinicalAtosSection", "methodPanel", "compendiumAtos", "expand")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MethodViewExpand, nystagmus, "clinicalVestibularSection", "nystagmusPanel",
    "compendiumNystagmus", "expandNystagmus")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    korvena::bench::FigureRun figures(argc, argv);
    return figures.run(argc, argv, printTable);
}
