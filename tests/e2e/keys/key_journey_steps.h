#pragma once

#include "e2e/form_journey_steps.h"
#include "e2e/window_driver.h"

#include "app/auth_state.h"
#include "app/notifier.h"

#include <QPointer>

#include <QTest>

// Steps the key-slot journeys share, whichever sign-in service holds the accounts.
namespace key_journey {

// A field typed in before: emptied first, as a password field keeps its text from a select-all.
inline bool retype(WindowDriver &app, const QString &field, const QString &text)
{
    QQuickItem *item = app.find(field);
    if (!item)
        return false;
    item->setProperty("text", QString());
    return app.type(field, text);
}

// Presses the button and waits for the message bar's next text.
inline QString nextMessage(WindowDriver &app, const QString &button)
{
    const int before = Notifier::instance()->count();
    if (!app.click(button))
        return QStringLiteral("no button %1").arg(button);
    if (!QTest::qWaitFor([&] { return Notifier::instance()->count() > before; }, 20000))
        return QStringLiteral("no message");
    return Notifier::instance()->text();
}

// A restart: the remembered sign-in shows the unlock page, `old` is refused and `current` opens.
inline void expectOnlyThisPasswordUnlocks(const QString &current, const QString &old)
{
    WindowDriver app;
    QCOMPARE(app.start(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 20000);
    QVERIFY(app.type(QStringLiteral("unlockPasswordField"), old));
    QCOMPARE(nextMessage(app, QStringLiteral("unlockButton")), QStringLiteral("Błędne hasło."));
    QCOMPARE(app.gatePage(), QStringLiteral("unlockPage"));
    QVERIFY(retype(app, QStringLiteral("unlockPasswordField"), current));
    QVERIFY(app.click(QStringLiteral("unlockButton")));
    QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
}

// From the sign-in page to the submitted registration.
inline void registerOnTheSignInPage(
    WindowDriver &app, const QString &name, const QString &email, const QString &password)
{
    QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 20000);
    form_journey::submitRegistration(app, name, email, password);
}

// The recovery code page's code, once it is confirmed as written down and the list is shown.
inline QString takeRecoveryCode(WindowDriver &app)
{
    QString code;
    [&] {
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("recoveryCodePage"), 20000);
        code = app.find(QStringLiteral("recoveryCodeText"))->property("text").toString();
        QCOMPARE(code.size(), 39);
        QVERIFY(!app.find(QStringLiteral("recoveryDone"))->isEnabled());
        QVERIFY(app.click(QStringLiteral("recoveryWritten")));
        QTRY_VERIFY(app.find(QStringLiteral("recoveryDone"))->isEnabled());
        QVERIFY(app.click(QStringLiteral("recoveryDone")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 10000);
    }();
    return code;
}

// A restart with a short lock time: the idle lock covers an open form, and `password` returns to it.
inline void idleLockCoversTheFormAndReturns(const QString &password)
{
    qputenv("KORVENA_LOCK_MINUTES", "0.03"); // under two seconds
    [&] {
        WindowDriver app;
        QCOMPARE(app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("unlockPage"), 20000);
        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), password));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
        QVERIFY(app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("diagnosticFormPage")), 10000);
        QPointer<QQuickItem> form = app.find(QStringLiteral("diagnosticFormPage"));

        QTRY_COMPARE_WITH_TIMEOUT(AuthState::instance()->status(), AuthState::Locked, 10000);
        QTRY_VERIFY(app.find(QStringLiteral("unlockPage")));
        QVERIFY(form);
        QVERIFY(app.type(QStringLiteral("unlockPasswordField"), password));
        QVERIFY(app.click(QStringLiteral("unlockButton")));
        QTRY_COMPARE_WITH_TIMEOUT(AuthState::instance()->status(), AuthState::SignedIn, 20000);
        QTRY_VERIFY(!app.find(QStringLiteral("unlockPage")));
        QVERIFY(form);
        QCOMPARE(app.find(QStringLiteral("diagnosticFormPage")), form.data());
    }();
    qunsetenv("KORVENA_LOCK_MINUTES");
}

// From the list: "Zmień hasło" in the home menu; a wrong current password keeps the page with the
// sign-in's message, `current` sets `next` and the page closes on the list.
inline void changePasswordFromTheHomeMenu(WindowDriver &app, const QString &current, const QString &next)
{
    QVERIFY(app.click(QStringLiteral("homeMenuButton")));
    QTRY_VERIFY(app.find(QStringLiteral("changePasswordItem")));
    QVERIFY(app.click(QStringLiteral("changePasswordItem")));
    QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("changePasswordPage")), 10000);

    QVERIFY(app.type(QStringLiteral("currentPasswordField"), QStringLiteral("zle-haslo")));
    QVERIFY(app.type(QStringLiteral("newPasswordField"), next));
    QVERIFY(app.type(QStringLiteral("repeatPasswordField"), next));
    QCOMPARE(nextMessage(app, QStringLiteral("changePasswordButton")), QStringLiteral("Błędne hasło."));
    QVERIFY(app.find(QStringLiteral("changePasswordPage")));

    QVERIFY(retype(app, QStringLiteral("currentPasswordField"), current));
    QCOMPARE(
        nextMessage(app, QStringLiteral("changePasswordButton")), QStringLiteral("Hasło zostało zmienione."));
    QTRY_VERIFY(!app.find(QStringLiteral("changePasswordPage")));
    QVERIFY(app.find(QStringLiteral("homePage")));
}

} // namespace key_journey
