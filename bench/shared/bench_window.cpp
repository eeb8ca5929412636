/*
 * Shared harness for the window figures: one QML engine and one shown 1280×820 window are made on
 * first use and kept for the whole process, and each component is created into that window's
 * content item. A figure starts a QElapsedTimer, makes its change, then calls waitFrame, which
 * runs a local event loop until the window swaps a frame. record passes the elapsed nanoseconds to
 * Google Benchmark as manual time and appends a millisecond sample to a process-wide map keyed by
 * name, which median later reduces. window() calls engine() itself, so the engine always exists
 * before the window's incubation controller is installed on it.
 */
#include "bench_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace korvena::bench {

namespace {

// The Label's text depends on `n`, so minimalWindowChange's assignment to `n` changes the text and
// forces a new frame.
const char *kMinimal = "import QtQuick\nimport QtQuick.Controls\n"
                       "Rectangle { color: 'white'; property int n: 0\n"
                       "  Column { Label { text: 'Korvena ' + n } Button { text: 'OK' } } }";

} // namespace

// Function-local static, so it exists on first use whatever the static initialisation order; every
// call to record for a name appends to the same vector.
std::map<std::string, std::vector<double>> &samples()
{
    static std::map<std::string, std::vector<double>> all;
    return all;
}

void record(benchmark::State &state, const std::string &name, qint64 nsecs)
{
    // SetIterationTime takes seconds: 2,500,000 ns gives 0.0025 s to the benchmark and 2.5 ms to
    // the sample.
    state.SetIterationTime(nsecs / 1e9);
    samples()[name].push_back(nsecs / 1e6);
}

double median(std::vector<double> v)
{
    // An empty vector yields 0, which printFigures shows as 0.00 for a floor with no samples.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    // Takes the vector by value, so sorting leaves the stored samples untouched; {3,1,2} gives 2,
    // {4,1,3,2} gives (2+3)/2 = 2.5.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QQmlEngine *engine()
{
    // Made once and never deleted; the qrc:/ import path lets imports be found among the
    // compiled-in resources.
    static QQmlEngine *e = [] {
        auto *created = new QQmlEngine;
        created->addImportPath(QStringLiteral("qrc:/"));
        return created;
    }();
    return e;
}

QQuickWindow *window()
{
    // Shown so that it produces frames at all; like the engine, it lives until the process ends.
    static QQuickWindow *w = [] {
        auto *created = new QQuickWindow;
        created->resize(1280, 820);
        created->show();
        // As in the program's window: asynchronous loaders are built between frames, not at once.
        engine()->setIncubationController(created->incubationController());
        return created;
    }();
    return w;
}

bool waitFrame()
{
    // The timer and the lambda both use `loop` as context, so neither can reach a loop from an
    // earlier call; update() comes after connect so the swap it triggers cannot be missed.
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

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // Checks `done` before the timeout, so a condition already true returns true even with
    // timeoutMs 0; between checks a 5 ms event loop lets timers, queued calls and incubation run,
    // about 1000 polls for 5000 ms.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QQuickItem *create(QQmlComponent &component, const QVariantMap &properties)
{
    // When the root is not a QQuickItem, or creation failed, the component's errors are warned and
    // the object is deleted; a returned item belongs to the caller.
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qWarning("%s", qPrintable(component.errorString()));
        delete object;
        return nullptr;
    }
    // Parenting to the content item puts it on screen, and sizing it to the window gives it the
    // same layout every time.
    item->setParentItem(window()->contentItem());
    item->setSize(window()->size());
    return item;
}

// Depth-first, pre-order over visual children (childItems), returning the first match.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    const auto kids = item->childItems();
    for (QQuickItem *child : kids) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

std::unique_ptr<QQuickItem> openFormPage(benchmark::State &state, int page)
{
    // Renders the form once, selects the page, waits for its `ready` property, then renders one
    // more frame so that the page is fully drawn when the caller starts timing; on failure the
    // figure is skipped and null returned.
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return nullptr;
    }
    form->setProperty("currentPage", page);
    auto *item = form->property("pageItem").value<QQuickItem *>();
    if (!item || !waitUntil([item] { return item->property("ready").toBool(); })) {
        state.SkipWithError(("page " + std::to_string(page) + " not ready").c_str());
        return nullptr;
    }
    waitFrame();
    return form;
}

void formPageSwitch(benchmark::State &state, int from, int to, const std::string &name,
    const std::function<const char *(QQuickItem *form)> &check)
{
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return;
    }
    // Returning to `from` and waiting for its frame happens before the timer starts, so only the
    // switch to `to` up to its first swapped frame is timed.
    for (auto _ : state) {
        form->setProperty("currentPage", from);
        waitFrame();
        QElapsedTimer t;
        t.start();
        form->setProperty("currentPage", to);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, name, t.nsecsElapsed());
        // The check runs after record, so the sample of an iteration that fails the check is still
        // kept.
        if (const char *error = check ? check(form.get()) : nullptr) {
            state.SkipWithError(error);
            return;
        }
    }
}

void changeToNextFrame(
    benchmark::State &state, const std::string &name, const std::function<void(int i)> &change)
{
    // Starts at 0 and is pre-incremented, so `change` sees 1, 2, 3…, a new value each time, so
    // that each assignment actually changes something.
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        change(++i);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, name, t.nsecsElapsed());
    }
}

void minimalWindowOpen(benchmark::State &state)
{
    QQmlComponent component(engine());
    // Compiled once, outside the loop; the URL names the inline source.
    component.setData(kMinimal, QUrl(QStringLiteral("qrc:/bench/minimal.qml")));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Timed span: creation of the item through its first swapped frame.
        std::unique_ptr<QQuickItem> item(create(component));
        if (!item || !waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "minimalOpen", t.nsecsElapsed());
        // Deleting the item and drawing a frame without it happen after record, so each
        // iteration's creation starts from an empty window.
        item.reset();
        waitFrame();
    }
}

void minimalWindowChange(benchmark::State &state)
{
    QQmlComponent component(engine());
    component.setData(kMinimal, QUrl(QStringLiteral("qrc:/bench/minimal.qml")));
    // One item for all iterations; only the change of `n` and the next frame are timed.
    std::unique_ptr<QQuickItem> item(create(component));
    if (!item || !waitFrame()) {
        state.SkipWithError("no item");
        return;
    }
    changeToNextFrame(state, "minimalChange", [&item](int i) { item->setProperty("n", i); });
}

// Linux /proc only; 0 when the file cannot be opened or has no VmHWM line.
double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace korvena::bench
