#include "qml_test_setup.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

int main(int argc, char **argv)
{
    QApplication app(argc, argv); // the runner takes an application that exists
    QmlTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "compare_page", nullptr, &setup);
}
