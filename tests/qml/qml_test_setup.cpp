#include "qml_test_setup.h"

#include "app/auth_state.h"
#include "app/localization.h"
#include "core/config/app_config.h"
#include "core/services/auth_service.h"
#include "startup.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QQuickStyle>
#include <QStandardPaths>

QmlTestSetup::QmlTestSetup() = default;
QmlTestSetup::~QmlTestSetup() = default;

void QmlTestSetup::applicationAvailable()
{
    QStandardPaths::setTestModeEnabled(true);
    // As the program runs: Polish locale and Qt's Polish texts.
    korvena::localization::install(QCoreApplication::instance());
    QQuickStyle::setStyle(QStringLiteral("Material"));
    korvena::AppConfig::setDataDirectory(m_dir.path());
    qputenv("KORVENA_AUTH", "local");
    // The pages are tested with the deployment's key; the key slot pages set up their own state.
    if (qEnvironmentVariableIsEmpty("KORVENA_RECORD_KEY"))
        qputenv("KORVENA_RECORD_KEY", "Qml-tests-record-key-0123456789a");
}

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    korvena::startup::registerFonts();
    engine->addImportPath(QStringLiteral("qrc:/"));
    qmlRegisterSingletonInstance("KorvenaTest", 1, 0, "TestSupport", &m_support);
    if (!m_auth) {
        const QString error = korvena::startup::startAuthentication(m_auth);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
    }
}

void QmlTestSetup::cleanupTestCase()
{
    AuthState::setService(nullptr);
    m_auth.reset();
}
