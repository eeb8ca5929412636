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

void Notifier::post(const QString &text, bool error)
{
    m_text = text;
    m_error = error;
    ++m_count;
    emit posted(text, error);
}
