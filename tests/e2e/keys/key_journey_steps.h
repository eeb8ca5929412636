#pragma once

#include "e2e/window_driver.h"

#include "app/notifier.h"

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

} // namespace key_journey
