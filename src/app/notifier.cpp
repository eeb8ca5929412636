/*
 * Holds the state of the window's single message bar and posts server connection changes to it.
 * instance() builds the notifier once, parented to the application and wired to StorageEvents.
 * create() hands QML that same object with C++ ownership, so the engine does not delete it. Each
 * post overwrites every property, bumps count and emits posted.
 */
#include "app/notifier.h"

#include "core/database/storage_events.h"

#include <QCoreApplication>

QString Notifier::connectionLostText(const QString &reason)
{
    return QStringLiteral("Utracono połączenie z serwerem bazy danych: ") + reason;
}

QString Notifier::connectionRestoredText()
{
    return QStringLiteral("Połączenie z serwerem bazy danych zostało przywrócone.");
}

Notifier *Notifier::instance()
{
    static Notifier *n = [] {
        auto *notifier = new Notifier(QCoreApplication::instance());
        // The server connection comes and goes outside any call the pages make.
        auto *events = korvena::StorageEvents::instance();
        QObject::connect(
            events, &korvena::StorageEvents::connectionLost, notifier, [notifier](const QString &reason) {
                notifier->post(connectionLostText(reason), true, {}, 10000);
            });
        QObject::connect(events, &korvena::StorageEvents::connectionRestored, notifier,
            [notifier] { notifier->post(connectionRestoredText(), false); });
        return notifier;
    }();
    return n;
}

Notifier *Notifier::create(QQmlEngine *, QJSEngine *)
{
    Notifier *n = instance();
    QJSEngine::setObjectOwnership(n, QJSEngine::CppOwnership);
    return n;
}

void Notifier::post(const QString &text, bool error, const QColor &color, int durationMs)
{
    m_text = text;
    m_error = error;
    m_color = color;
    // A zero or negative duration falls back to 4000 ms; for example, show(text, false, {}, 0)
    // stays for 4000 ms.
    m_duration = durationMs > 0 ? durationMs : 4000;
    ++m_count;
    emit posted(text, error);
}
