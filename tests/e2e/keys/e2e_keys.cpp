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

// With no record key configured: the first registration shows the recovery code once, a restart
// with the remembered sign-in shows the unlock page, and the idle lock covers an open form and
// returns to it after the password.
class KeySlotsJourney : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        qunsetenv("KORVENA_RECORD_KEY");
        qunsetenv("KORVENA_LOCK_MINUTES");
        korvena::AppConfig::setDataDirectory(m_dir.path());
    }

    void firstRegistrationShowsTheRecoveryCodeOnce()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);
        QVERIFY(app.click(QStringLiteral("modeButton")));
        QTRY_VERIFY(app.find(QStringLiteral("fullNameField")));
        QVERIFY(app.type(QStringLiteral("fullNameField"), QStringLiteral("Maria Lis")));
        QVERIFY(app.type(QStringLiteral("emailField"), QStringLiteral("maria@poradnia.pl")));
        QVERIFY(app.type(QStringLiteral("passwordField"), kPassword));
        QVERIFY(app.click(QStringLiteral("submitButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("recoveryCodePage"), 20000);
        const QString code = app.find(QStringLiteral("recoveryCodeText"))->property("text").toString();
        QCOMPARE(code.size(), 39);
        QVERIFY(!app.find(QStringLiteral("recoveryDone"))->isEnabled());
        QVERIFY(app.click(QStringLiteral("recoveryWritten")));
        QTRY_VERIFY(app.find(QStringLiteral("recoveryDone"))->isEnabled());
        QVERIFY(app.click(QStringLiteral("recoveryDone")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 10000);
        QVERIFY(AuthState::instance()->recoveryCode().isEmpty());
    }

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

    void theIdleLockCoversTheOpenFormAndReturnsToIt()
    {
        qputenv("KORVENA_LOCK_MINUTES", "0.03"); // under two seconds
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 10000);
        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), kPassword));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
        QVERIFY(app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("diagnosticFormPage")), 10000);
        QPointer<QQuickItem> form = app.find(QStringLiteral("diagnosticFormPage"));

        QTRY_COMPARE_WITH_TIMEOUT(AuthState::instance()->status(), AuthState::Locked, 10000);
        QTRY_VERIFY(app.find(QStringLiteral("unlockPage")));
        QVERIFY(form);
        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), kPassword));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(AuthState::instance()->status(), AuthState::SignedIn, 20000);
        QTRY_VERIFY(!app.find(QStringLiteral("unlockPage")));
        QVERIFY(form);
        QCOMPARE(app.find(QStringLiteral("diagnosticFormPage")), form.data());
        qunsetenv("KORVENA_LOCK_MINUTES");
    }

    void anotherAccountEndsOnTheSignInPageWithTheSessionGone()
    {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 10000);
        QVERIFY(QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("session"))));
        QVERIFY(app.click(QStringLiteral("otherAccount")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);
        QVERIFY(!QFile::exists(QDir(m_dir.path()).filePath(QStringLiteral("session"))));
    }

private:
    const QString kPassword = QStringLiteral("haslo-marii");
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
