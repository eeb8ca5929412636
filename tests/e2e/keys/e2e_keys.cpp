/*
 * Runs the account journey with the local sign-in and no record key, all on one temporary data
 * folder. Each slot starts its own WindowDriver, so a new slot is a restart on the same folder.
 * The slots depend on each other in declaration order: the session file, the current password and
 * m_code all carry over. The shared steps report failure through QTest, so a slot checks
 * QTest::currentTestFailed after each call.
 */
#include "e2e/keys/key_journey_steps.h"
#include "e2e/window_driver.h"

#include "app/auth_state.h"
#include "app/notifier.h"
#include "core/config/app_config.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using key_journey::changePasswordFromTheHomeMenu;
using key_journey::expectOnlyThisPasswordUnlocks;
using key_journey::idleLockCoversTheFormAndReturns;
using key_journey::nextMessage;
using key_journey::registerOnTheSignInPage;
using key_journey::retype;
using key_journey::takeRecoveryCode;

// With no record key configured: the first registration shows the recovery code once, a restart
// with the remembered sign-in shows the unlock page, the idle lock covers an open form and returns
// to it after the password, and a changed or recovered password is the only one that opens after
// a restart.
class KeySlotsJourney : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // Without a record key, the records are opened by the password or the recovery code, and
        // registration issues that code. Unsetting the lock variable keeps the idle lock at its
        // default.
        qunsetenv("KORVENA_RECORD_KEY");
        qunsetenv("KORVENA_LOCK_MINUTES");
        korvena::AppConfig::setDataDirectory(m_dir.path());
    }

    void firstRegistrationShowsTheRecoveryCodeOnce()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        registerOnTheSignInPage(
            app, QStringLiteral("Maria Lis"), QStringLiteral("maria@poradnia.pl"), kPassword);
        if (QTest::currentTestFailed())
            return;
        // Kept for recoveryFromTheSignInPage. The empty code afterwards shows that it is handed
        // out only once.
        m_code = takeRecoveryCode(app);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(AuthState::instance()->recoveryCode().isEmpty());
    }

    // The remembered sign-in leads to the unlock page with the e-mail as its subtitle. A wrong
    // password leaves the page in place with a message, and the field is emptied before the right
    // password is typed.
    void restartShowsTheUnlockPageAndAWrongPasswordKeepsIt()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 10000);
        QCOMPARE(app.find(QStringLiteral("gateSubtitle"))->property("text").toString(),
            QStringLiteral("maria@poradnia.pl"));
        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), QStringLiteral("zlehaslo")));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(Notifier::instance()->text(), QStringLiteral("Błędne hasło."), 20000);
        QCOMPARE(app.gatePage(), QStringLiteral("unlockPage"));

        QQuickItem *field = app.find(QStringLiteral("unlockPasswordField"));
        field->setProperty("text", QString());
        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), kPassword));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
    }

    void theIdleLockCoversTheOpenFormAndReturnsToIt() { idleLockCoversTheFormAndReturns(kPassword); }

    void anotherAccountEndsOnTheSignInPageWithTheSessionGone()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 10000);
        // The session file in the data folder is the remembered sign-in. "otherAccount" deletes
        // it, so the next slot starts on the sign-in page.
        QVERIFY(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("session"))));
        QVERIFY(app.click(QStringLiteral("otherAccount")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);
        QVERIFY(!QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("session"))));
    }

    void changingThePasswordFromTheHomeMenu()
    {
        {
            WindowDriver app;
            QCOMPARE(app.start(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);
            QVERIFY(app.type(QStringLiteral("emailField"), QStringLiteral("maria@poradnia.pl")));
            QVERIFY(app.type(QStringLiteral("passwordField"), kPassword));
            QVERIFY(app.click(QStringLiteral("submitButton")));
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
            changePasswordFromTheHomeMenu(app, kPassword, kChanged);
        }
        expectOnlyThisPasswordUnlocks(kChanged, kPassword);
    }

    void recoveryFromTheSignInPage()
    {
        {
            WindowDriver app;
            QCOMPARE(app.start(), QString());
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 10000);
            QVERIFY(app.click(QStringLiteral("otherAccount")));
            QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);
            QVERIFY(app.type(QStringLiteral("emailField"), QStringLiteral("maria@poradnia.pl")));
            QVERIFY(app.click(QStringLiteral("forgottenPassword")));
            QTRY_VERIFY(app.find(QStringLiteral("forgottenPasswordPage")));
            QCOMPARE(app.find(QStringLiteral("recoveryEmailField"))->property("text").toString(),
                QStringLiteral("maria@poradnia.pl"));

            // A code of all zeros must be rejected, and the user stays signed out.
            QVERIFY(app.type(QStringLiteral("recoveryCodeField"), QStringLiteral("0000-0000-0000-0000")));
            QVERIFY(app.type(QStringLiteral("newPasswordField"), kRecovered));
            QVERIFY(app.type(QStringLiteral("repeatPasswordField"), kRecovered));
            QCOMPARE(nextMessage(app, QStringLiteral("recoverButton")),
                QStringLiteral("Kod odzyskiwania jest nieprawidłowy."));
            QCOMPARE(AuthState::instance()->status(), AuthState::SignedOut);

            // Lowercased, the real code is still accepted.
            QVERIFY(retype(app, QStringLiteral("recoveryCodeField"), m_code.toLower()));
            QVERIFY(app.click(QStringLiteral("recoverButton")));
            // The old code is spent: the new one is shown once.
            QVERIFY(takeRecoveryCode(app) != m_code);
        }
        // kChanged, set by the previous slot, must no longer open the records.
        expectOnlyThisPasswordUnlocks(kRecovered, kChanged);
    }

private:
    const QString kPassword = QStringLiteral("haslo-marii");
    const QString kChanged = QStringLiteral("nowe-haslo-marii");
    const QString kRecovered = QStringLiteral("odzyskane-haslo");
    // The recovery code carried from the first registration to the recovery slot.
    QString m_code;
    QTemporaryDir m_dir;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    KeySlotsJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_keys.moc"
