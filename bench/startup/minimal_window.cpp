// The floor of the start-up figure: the smallest Qt Quick Controls (Material) window, quitting
// after its first frame and printing the monotonic clock of it.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 1280; height: 820; visible: true; title: "minimal"
    Button { anchors.centerIn: parent; text: "Zaloguj się" }
})");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [done = false]() mutable {
        if (done)
            return;
        done = true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        std::printf("first-frame %lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            qApp, [] { QGuiApplication::exit(0); }, Qt::QueuedConnection);
    });
    return app.exec();
}
