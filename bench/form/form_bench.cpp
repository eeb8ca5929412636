// Form page figures beside a minimal Qt Quick window in the same run: opening the page (create to
// first frame), switching pages, and a choice change to the next frame. Goals: 300 ms and 16 ms.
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

#include <memory>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

namespace {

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

void timeCreation(benchmark::State &state, QQmlComponent &component)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QQuickItem> item(create(component));
        if (!item || !waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        item.reset();
        waitFrame();
    }
}

void BM_MinimalWindowOpen(benchmark::State &state)
{
    QQmlComponent component(engine());
    component.setData(kMinimal, QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/minimal.qml")));
    timeCreation(state, component);
}

void BM_FormPageOpen(benchmark::State &state)
{
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    timeCreation(state, component);
}

// Time from a property write to the frame that shows it.
template <typename Change> void timeChange(benchmark::State &state, QQuickItem *item, Change change)
{
    if (!item || !waitFrame()) {
        state.SkipWithError("no item");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        change(item, ++i);
        if (!waitFrame()) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
}

void BM_MinimalWindowChange(benchmark::State &state)
{
    QQmlComponent component(engine());
    component.setData(kMinimal, QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/minimal.qml")));
    std::unique_ptr<QQuickItem> item(create(component));
    timeChange(state, item.get(), [](QQuickItem *it, int i) { it->setProperty("n", i); });
}

void BM_FormPageSwitch(benchmark::State &state)
{
    QQmlComponent component(engine(), QUrl(QStringLiteral("qrc:/Korvena/pages/DiagnosticFormPage.qml")));
    std::unique_ptr<QQuickItem> item(create(component));
    timeChange(state, item.get(), [](QQuickItem *it, int i) { it->setProperty("currentPage", i % 8); });
}

void BM_ChoiceChange(benchmark::State &state)
{
    QQmlComponent component(
        engine(), QUrl::fromLocalFile(QStringLiteral(KORVENA_BENCH_DIR "/ChoicePage.qml")));
    std::unique_ptr<QQuickItem> item(create(component));
    timeChange(state, item.get(), [](QQuickItem *it, int i) {
        QObject *form = it->property("form").value<QObject *>();
        const QStringList keys = it->property("choiceKeys").toStringList();
        QMetaObject::invokeMethod(form, "setValue", Q_ARG(QString, keys.value(i % keys.size())),
            Q_ARG(QVariant, QString::number(i % 5)));
    });
}

} // namespace

BENCHMARK(BM_MinimalWindowOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormPageOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormPageSwitch)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChoiceChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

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
    std::printf("goals: form page open < 300 ms, page switch and choice change < 16 ms "
                "(compare with the minimal window rows above)\n");
    return 0;
}
