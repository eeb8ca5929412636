#include "e2e/window_driver.h"

#include "app/auth_state.h"
#include "core/services/auth_service.h"
#include "startup.h"

#include <QTest>

WindowDriver::WindowDriver() = default;

WindowDriver::~WindowDriver()
{
    stop();
}

QString WindowDriver::start()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    const QString error = korvena::startup::run(*m_engine, m_auth);
    if (!error.isEmpty())
        return error;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
    if (!m_window)
        return QStringLiteral("no window");
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        return QStringLiteral("window not exposed");
    return {};
}

void WindowDriver::stop()
{
    m_engine.reset();
    AuthState::setService(nullptr);
    m_auth.reset();
}

static QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    const auto kids = item->childItems();
    for (QQuickItem *child : kids) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *WindowDriver::find(const QString &objectName) const
{
    return m_window ? findIn(m_window->contentItem(), objectName) : nullptr;
}

QString WindowDriver::gatePage() const
{
    QQuickItem *content = find(QStringLiteral("gateContent"));
    if (!content)
        return {};
    const auto kids = content->childItems();
    return kids.isEmpty() ? QString() : kids.first()->objectName();
}

bool WindowDriver::click(const QString &objectName)
{
    QQuickItem *item = find(objectName);
    if (!item || !item->isEnabled())
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.data(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

bool WindowDriver::type(const QString &fieldObjectName, const QString &text)
{
    if (!click(fieldObjectName))
        return false;
    for (const QChar c : text)
        QTest::keyClick(m_window.data(), c.toLatin1());
    return true;
}
