/*
 * Checks sign-in persistence across three separate window starts on one data directory. Each test
 * starts its own WindowDriver, so each start reads only what earlier tests left in m_dir. The
 * first registers, the second expects the home page without ever passing through the signed-out
 * state, and the third signs out and expects a wrong password to produce a message while the login
 * page stays.
 */
#include "e2e/form_journey_steps.h"

#include "app/auth_state.h"
#include "app/notifier.h"
#include "core/config/app_config.h"

#include <QApplication>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

// A therapist registers in the real window, the gate shows the home page, and the next
// start of the program goes straight to the home page.
class SignInJourney : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Set before any window starts, so the remembered sign-in is written under test paths and
        // inside m_dir.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        korvena::AppConfig::setDataDirectory(m_dir.path());
    }

    void registerShowsHome()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        JOURNEY_STEP(form_journey::registerFromSignInPage(
            app, QStringLiteral("Maria Lis"), QStringLiteral("maria@poradnia.pl")));
        QCOMPARE(AuthState::instance()->displayName(), QStringLiteral("Maria Lis"));
    }

    void nextStartSkipsSignIn()
    {
        // Every status change is recorded from before the start; if none is SignedOut, the
        // remembered session was used directly and the login page never showed.
        QList<int> seen;
        QObject listening;
        QObject::connect(AuthState::instance(), &AuthState::changed, &listening,
            [&seen] { seen << AuthState::instance()->status(); });
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 10000);
        QVERIFY(!seen.contains(AuthState::SignedOut));
        QCOMPARE(AuthState::instance()->email(), QStringLiteral("maria@poradnia.pl"));
    }

    void wrongPasswordShowsMessage()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 10000);
        // Signing out is the way back to the login page, since the saved session skips it at
        // start.
        AuthState::instance()->signOut();
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);

        QVERIFY(app.type(QStringLiteral("emailField"), QStringLiteral("maria@poradnia.pl")));
        QVERIFY(app.type(QStringLiteral("passwordField"), QStringLiteral("zlehaslo")));
        QVERIFY(app.click(QStringLiteral("submitButton")));
        // The notifier carries the error text, and the message bar shows it, while the gate stays
        // on the login page.
        QTRY_COMPARE_WITH_TIMEOUT(Notifier::instance()->text(), QStringLiteral("Błędne hasło."), 20000);
        QTRY_VERIFY(app.find(QStringLiteral("messageBar")));
        QCOMPARE(app.gatePage(), QStringLiteral("loginPage"));
    }

private:
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    SignInJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_signin.moc"
