#include "qml_test_setup.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

int main(int argc, char **argv)
{
    // A widgets application, as the program has: pages with charts need one.
    QApplication app(argc, argv);
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "korvena_qml", nullptr, &setup);
}
