#include "e2e/keys/key_journey_steps.h"
#include "e2e/window_driver.h"

#include "app/auth_state.h"
#include "app/notifier.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/services/firebase/auth_emulator.h"
#include "core/services/firebase_auth_backend.h"
#include "core/services/session_seal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

// The accounts live in Firebase (the Auth emulator, started here). With no record key configured the
// first registration shows the recovery code once; a restart keeps the sign-in through the refresh
// token and shows the unlock page, where only the password opens the records; the idle lock returns
// to the open form. With a configured record key a restart goes straight to the list.
class FirebaseKeySlotsJourney : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        const QString error = m_emulator.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        qputenv("KORVENA_AUTH", "firebase");
        qputenv("FIREBASE_AUTH_EMULATOR_HOST", m_emulator.host().toUtf8());
        qputenv("KORVENA_FIREBASE_API_KEY", korvena::test::AuthEmulator::apiKey().toUtf8());
        qputenv("KORVENA_FIREBASE_PROJECT_ID", korvena::test::AuthEmulator::projectId().toUtf8());
        qunsetenv("KORVENA_RECORD_KEY");
        qunsetenv("KORVENA_LOCK_MINUTES");
        korvena::AppConfig::setDataDirectory(m_dir.path());
    }

    void cleanupTestCase() { m_emulator.stop(); }

    void firstRegistrationShowsTheRecoveryCodeThenTheList()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        key_journey::registerOnTheSignInPage(app, QStringLiteral("Maria Lis"), kEmail, kPassword);
        if (QTest::currentTestFailed())
            return;
        m_code = key_journey::takeRecoveryCode(app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(AuthState::instance()->recoveryCode().isEmpty());

        // The platform's refresh token is remembered, sealed under the session's own key.
        QFile session(sessionPath());
        QVERIFY(session.open(QIODevice::ReadOnly));
        QVERIFY(korvena::SessionSeal::isSealed(session.readAll()));
    }

    void restartShowsTheUnlockPageAndOnlyThePasswordOpensTheList()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 20000);
        // The name comes back from the platform with the sign-in.
        QCOMPARE(
            app.find(QStringLiteral("gateTitle"))->property("text").toString(), QStringLiteral("Maria Lis"));
        QCOMPARE(app.find(QStringLiteral("gateSubtitle"))->property("text").toString(), kEmail);
        QVERIFY(app.find(QStringLiteral("unlockPasswordField")));
        QVERIFY(!app.find(QStringLiteral("recoveryCodeField")));
        QVERIFY(!app.find(QStringLiteral("newPasswordField")));
        QCOMPARE(app.find(QStringLiteral("unlockButton"))->property("text").toString(),
            QStringLiteral("Odblokuj"));
        QCOMPARE(app.find(QStringLiteral("otherAccountButton"))->property("text").toString(),
            QStringLiteral("Zaloguj się na inne konto"));

        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), QStringLiteral("zlehaslo")));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(Notifier::instance()->text(), QStringLiteral("Błędne hasło."), 20000);
        QTRY_VERIFY(app.find(QStringLiteral("unlockButton"))->isEnabled());
        QCOMPARE(app.gatePage(), QStringLiteral("unlockPage"));
        QCOMPARE(AuthState::instance()->status(), AuthState::Locked);
        app.find(QStringLiteral("unlockPasswordField"))->setProperty("text", QString());

        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), kPassword));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
        QCOMPARE(AuthState::instance()->status(), AuthState::SignedIn);
    }

    void theIdleLockCoversTheOpenFormAndReturnsToIt()
    {
        key_journey::idleLockCoversTheFormAndReturns(kPassword);
    }

    // The accounts are the platform's: a password set on another computer signs in, and the unlock page
    // asks for the recovery code to open this folder's records with it.
    void aPasswordChangedElsewhereAsksForTheRecoveryCode()
    {
        signInElsewhere(kPassword, kElsewhere);
        {
            WindowDriver app;
            QCOMPARE(app.start(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 20000);
            QVERIFY(app.type(QStringLiteral("unlockPasswordField"), kElsewhere));
            QCOMPARE(key_journey::nextMessage(app, QStringLiteral("unlockButton")),
                QStringLiteral("Hasło zostało zmienione poza tym komputerem i nie otwiera jeszcze diagnoz. "
                               "Wpisz kod odzyskiwania."));
            QTRY_VERIFY(app.find(QStringLiteral("recoveryCodeField")));
            QVERIFY(!app.find(QStringLiteral("unlockPasswordField")));
            QCOMPARE(app.gatePage(), QStringLiteral("unlockPage"));

            QVERIFY(app.type(QStringLiteral("recoveryCodeField"), m_code));
            QVERIFY(app.type(QStringLiteral("newPasswordField"), kElsewhere));
            QVERIFY(app.click(QStringLiteral("unlockButton")));
            // The code is spent: a new one is shown once.
            const QString fresh = key_journey::takeRecoveryCode(app);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(fresh != m_code);
            m_code = fresh;
        }
        key_journey::expectOnlyThisPasswordUnlocks(kElsewhere, kPassword);
    }

    void changingThePasswordFromTheHomeMenu()
    {
        {
            WindowDriver app;
            QCOMPARE(app.start(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 20000);
            QVERIFY(app.type(QStringLiteral("unlockPasswordField"), kElsewhere));
            QVERIFY(app.click(QStringLiteral("unlockButton")));
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
            key_journey::changePasswordFromTheHomeMenu(app, kElsewhere, kChanged);
        }
        // The platform's password changed with the slot's, and the sign-in is still remembered.
        signInElsewhere(kChanged);
        key_journey::expectOnlyThisPasswordUnlocks(kChanged, kElsewhere);
    }

    void anotherAccountEndsOnTheSignInPageWithTheSessionGone()
    {
        {
            WindowDriver app;
            QCOMPARE(app.start(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 20000);
            QVERIFY(QFile::exists(sessionPath()));
            QVERIFY(app.click(QStringLiteral("otherAccount")));
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);
            QVERIFY(!QFile::exists(sessionPath()));
        }
        // Nothing remembered: the next start asks for the whole sign-in.
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 20000);
    }

    // Signed out with a forgotten password: the platform's reset e-mail from the sign-in card, then the
    // link's new password signs in and the recovery code opens this folder's records with it.
    void aForgottenPasswordIsResetByEMail()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 20000);
        QVERIFY(app.type(QStringLiteral("emailField"), kEmail));
        QVERIFY(app.click(QStringLiteral("forgottenPassword")));
        QTRY_VERIFY(app.find(QStringLiteral("forgottenPasswordPage")));
        QCOMPARE(app.find(QStringLiteral("recoveryEmailField"))->property("text").toString(), kEmail);
        QVERIFY(!app.find(QStringLiteral("recoveryCodeField")));
        QCOMPARE(key_journey::nextMessage(app, QStringLiteral("recoverButton")),
            QStringLiteral("Wysłano link do ustawienia nowego hasła na adres maria@poradnia.pl."));
        QTRY_VERIFY(!app.find(QStringLiteral("forgottenPasswordPage")));
        QCOMPARE(AuthState::instance()->status(), AuthState::SignedOut);

        // The link in the e-mail, followed.
        const QString oobCode = m_emulator.passwordResetCode(kEmail);
        QVERIFY(!oobCode.isEmpty());
        QVERIFY(m_emulator.resetPassword(oobCode, kReset));

        QVERIFY(key_journey::retype(app, QStringLiteral("passwordField"), kReset));
        // The sign-in page gives way to the unlock page, which says why it asks for the code.
        QVERIFY(app.click(QStringLiteral("submitButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 20000);
        QTRY_COMPARE(app.find(QStringLiteral("unlockHint"))->property("text").toString(),
            QStringLiteral("Hasło zostało zmienione poza tym komputerem. Wpisz kod odzyskiwania i to hasło, "
                           "aby znów otwierało diagnozy."));
        QTRY_VERIFY(app.find(QStringLiteral("recoveryCodeField")));
        QVERIFY(app.type(QStringLiteral("recoveryCodeField"), m_code));
        QVERIFY(app.type(QStringLiteral("newPasswordField"), kReset));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QVERIFY(key_journey::takeRecoveryCode(app) != m_code);
    }

    void withAConfiguredKeyARestartGoesStraightToTheList()
    {
        QTemporaryDir keyed;
        QVERIFY(keyed.isValid());
        qputenv("KORVENA_RECORD_KEY", "E2e-firebase-key-0123456789abcde");
        switchFolder(keyed.path());
        {
            WindowDriver app;
            QCOMPARE(app.start(), QString());
            key_journey::registerOnTheSignInPage(
                app, QStringLiteral("Jan Kos"), QStringLiteral("jan@poradnia.pl"), kPassword);
            if (QTest::currentTestFailed())
                return;
            // No recovery code: the deployment's key opens the records.
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
        }
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
        QCOMPARE(AuthState::instance()->email(), QStringLiteral("jan@poradnia.pl"));
        app.stop();
        qunsetenv("KORVENA_RECORD_KEY");
        switchFolder(m_dir.path());
    }

private:
    // Another computer's sign-in to the same platform (throws when refused); sets `newPassword` there.
    void signInElsewhere(const QString &password, const QString &newPassword = {})
    {
        QTemporaryDir folder;
        korvena::FirebaseAuthBackend other(korvena::test::emulatorOptions(m_emulator.host()), folder.path());
        other.initialize();
        const korvena::AuthUser user = other.signIn(kEmail, password);
        if (!newPassword.isEmpty())
            other.updatePassword(user, newPassword);
    }

    // Another data folder or record key in the same process: the open database and the key go too.
    static void switchFolder(const QString &path)
    {
        korvena::DatabaseHelper::instance().close();
        korvena::AppConfig::setDataDirectory(path);
        korvena::EncryptionHelper::resetForTesting();
    }

    QString sessionPath() const
    {
        return QDir(m_dir.path()).filePath(korvena::FirebaseAuthBackend::sessionFileName());
    }

    const QString kEmail = QStringLiteral("maria@poradnia.pl");
    const QString kPassword = QStringLiteral("haslo-marii");
    const QString kElsewhere = QStringLiteral("haslo-z-domu");
    const QString kChanged = QStringLiteral("nowe-haslo-marii");
    const QString kReset = QStringLiteral("haslo-z-linku");
    QString m_code;
    QTemporaryDir m_dir;
    korvena::test::AuthEmulator m_emulator;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    FirebaseKeySlotsJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_keys_firebase.moc"
