/*
 * Runs a single-shot timer that emits idle after the configured minutes without input. An
 * application-wide event filter restarts the timer on key, button, move, wheel and touch events,
 * but only while it is active; restart() starts or stops it from running and minutes.
 */
#include "app/auth_idle_lock.h"

#include "core/config/app_config.h"

#include <QCoreApplication>
#include <QEvent>

IdleLock::IdleLock(QObject *parent)
    : QObject(parent)
    , m_minutes(configuredMinutes())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &IdleLock::idle);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

IdleLock::~IdleLock()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

double IdleLock::configuredMinutes()
{
    const QString text = korvena::AppConfig::value(
        "KORVENA_LOCK_MINUTES", QStringLiteral("lockMinutes"), QStringLiteral("10"))
                             .trimmed();
    bool ok = false;
    const double minutes = text.toDouble(&ok);
    // A negative or unparsable value falls back to 10, so "abc" or "-2" gives 10 minutes, while
    // "0.5" gives 30 seconds.
    return ok && minutes >= 0 ? minutes : 10;
}

void IdleLock::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    restart();
    emit runningChanged();
}

void IdleLock::setMinutes(double minutes)
{
    if (minutes == m_minutes)
        return;
    m_minutes = minutes;
    restart();
    emit minutesChanged();
}

void IdleLock::restart()
{
    if (!m_running || m_minutes <= 0) {
        m_timer.stop();
        return;
    }
    // The interval is clamped to the int millisecond range: 60000 minutes would be 3.6e9 ms, above
    // 2147483647, and is held at that maximum.
    m_timer.start(int(qMin(m_minutes * 60000.0, double(std::numeric_limits<int>::max()))));
}

bool IdleLock::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        // Checking isActive means input never starts a timer that running or zero minutes stopped,
        // and after idle fires the timer stays stopped until restart.
        if (m_timer.isActive())
            m_timer.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
