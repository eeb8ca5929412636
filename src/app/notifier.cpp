#include "app/notifier.h"

#include <QCoreApplication>

Notifier *Notifier::instance()
{
    static Notifier *n = new Notifier(QCoreApplication::instance());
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
    m_duration = durationMs > 0 ? durationMs : 4000;
    ++m_count;
    emit posted(text, error);
}
