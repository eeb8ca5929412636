// The floor of the start-up figure: the smallest Qt Quick Controls (Material) window, quitting
// after its first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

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
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        QMetaObject::invokeMethod(qApp, [] { QGuiApplication::exit(0); }, Qt::QueuedConnection);
    });
    return app.exec();
}
