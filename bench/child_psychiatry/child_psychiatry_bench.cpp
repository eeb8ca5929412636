// The psychiatry page in the real form page, beside a minimal Qt Quick window in the same run:
// switching to "4. Psychiatria" to its first frame (goal 50 ms), and a disease row's tick to the
// next frame (16 ms) and to the first frame that shows the row open.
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

// Runs the event loop until `done` holds or five seconds pass.
template <typename Done> bool waitUntil(Done done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 5000)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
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

const char *kMinimal = "import QtQuick\nimport QtQuick.Controls\n"
                       "Rectangle { color: 'white'; property int n: 0\n"
                       "  Column { Label { text: 'Korvena ' + n } Button { text: 'OK' } } }";

constexpr int kPage = 4;

QObject *formOf(QQuickItem *formPage)
{
    return formPage->property("form").value<QObject *>();
}

// The form page on "4. Psychiatria"; null when it fails.
std::unique_ptr<QQuickItem> openPageFour(benchmark::State &state)
{
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return nullptr;
    }
    form->setProperty("currentPage", kPage);
    auto *page = form->property("pageItem").value<QQuickItem *>();
    if (!page || !waitUntil([page] { return page->property("ready").toBool(); })) {
        state.SkipWithError("page 4 not ready");
        return nullptr;
    }
    waitFrame();
    return form;
}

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
        record(state, "minimalOpen", t.nsecsElapsed());
        item.reset();
        waitFrame();
    }
}

void BM_MinimalWindowChange(benchmark::State &state)
{
    QQmlComponent component(engine());
    component.setData(kMinimal, QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/minimal.qml")));
    std::unique_ptr<QQuickItem> item(create(component));
    if (!item || !waitFrame()) {
        state.SkipWithError("no item");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        item->setProperty("n", ++i);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "minimalChange", t.nsecsElapsed());
    }
}

// From leaving "3. Fizjoterapia" to the first frame of page 4.
void BM_PageFourSwitch(benchmark::State &state)
{
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    std::unique_ptr<QQuickItem> form(create(component));
    if (!form || !waitFrame()) {
        state.SkipWithError("no form page");
        return;
    }
    for (auto _ : state) {
        form->setProperty("currentPage", 3);
        waitFrame();
        QElapsedTimer t;
        t.start();
        form->setProperty("currentPage", kPage);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "pageSwitch", t.nsecsElapsed());
    }
}

// The ASD tick as its check box stores it, to the next frame (bold name, border) and to the first
// frame that shows the row open with its level dropdown; then cleared the same way.
void BM_DiseaseTick(benchmark::State &state)
{
    std::unique_ptr<QQuickItem> form = openPageFour(state);
    if (!form)
        return;
    auto *page = form->property("pageItem").value<QQuickItem *>();
    QQuickItem *row = findItem(page, QStringLiteral("disease_asd"));
    QObject *record_ = formOf(form.get());
    if (!row || !record_) {
        state.SkipWithError("no ASD row");
        return;
    }
    bool tick = true;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(record_, "setMapEntry", Q_ARG(QString, QStringLiteral("selectedDiseases")),
            Q_ARG(QString, QStringLiteral("asd")), Q_ARG(QVariant, tick));
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        record(state, "tick", t.nsecsElapsed());
        for (int i = 0; i < 5 && row->property("expanded").toBool() != tick; ++i)
            waitFrame();
        if (row->property("expanded").toBool() != tick) {
            state.SkipWithError("the row did not follow its tick");
            return;
        }
        waitFrame();
        samples()["tickOpen"].push_back(t.nsecsElapsed() / 1e6);
        tick = !tick;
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
    struct Row {
        const char *key;
        const char *what;
        const char *floor;
        double goal;
    };
    const Row rows[] = {
        { "pageSwitch", "switch to 4. Psychiatria", "minimalOpen", 50 },
        { "tick", "row tick to next frame", "minimalChange", 16 },
        { "tickOpen", "row tick to frame with row open", "minimalChange", 33 },
    };
    std::printf("\n%-32s %10s %10s %8s\n", "figure (median)", "ms", "floor ms", "goal");
    for (const Row &row : rows) {
        const auto found = samples().find(row.key);
        if (found == samples().end())
            continue;
        const double ms = median(found->second);
        std::printf("%-32s %10.2f %10.2f %8.0f %s\n", row.what, ms, median(samples()[row.floor]), row.goal,
            ms < row.goal ? "ok" : "OVER");
    }
    std::printf(
        "floor: a minimal window (a label and a button) created to its first frame, or a change of its\n"
        "label to the next frame, in the same run\n");
}

} // namespace

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageFourSwitch)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiseaseTick)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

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
