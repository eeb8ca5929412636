#include "qml_test_setup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

QUICK_TEST_MAIN_WITH_SETUP(korvena_qml, QmlTestSetup)
