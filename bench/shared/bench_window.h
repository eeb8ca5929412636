#pragma once

// What the window figures share: one engine and one window for the run, frame waits, samples
// kept by name, and the minimal window every figure is set beside.
#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korvena::bench {

std::map<std::string, std::vector<double>> &samples();
// Sets the iteration's manual time and keeps the sample (ms) under `name`.
void record(benchmark::State &state, const std::string &name, qint64 nsecs);
double median(std::vector<double> v);

QQmlEngine *engine();
QQuickWindow *window();

// Asks for a frame and waits for it to be swapped; false after five seconds without one.
bool waitFrame();
// Runs the event loop until `done` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// The component's item, filling the window; null (with a warning) when it cannot be made.
QQuickItem *create(QQmlComponent &component, const QVariantMap &properties = {});
QQuickItem *findItem(QQuickItem *item, const QString &name);

// The program's form page on `page`, once that page has built all of itself; null (the figure
// stopped with the reason) when it cannot be made.
std::unique_ptr<QQuickItem> openFormPage(benchmark::State &state, int page);
// The program's form page switched from page `from` to the first frame of page `to`, kept under
// `name`. `check`, when given, looks at the form after each frame; a text it returns stops the figure
// with that error.
void formPageSwitch(benchmark::State &state, int from, int to, const std::string &name,
    const std::function<const char *(QQuickItem *form)> &check = {});

// Each iteration's `change(i)` (i = 1, 2, ...) timed to the next frame and kept under `name`.
void changeToNextFrame(
    benchmark::State &state, const std::string &name, const std::function<void(int i)> &change);

// A label and a button created to their first frame ("minimalOpen"), or the label changed to the
// next frame ("minimalChange"): the floor of every figure of the run.
void minimalWindowOpen(benchmark::State &state);
void minimalWindowChange(benchmark::State &state);

// Peak resident memory of this process so far, in MB (VmHWM).
double peakResidentMb();

} // namespace korvena::bench
