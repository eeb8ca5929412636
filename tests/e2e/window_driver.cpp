/*
 * WindowDriver runs the program's own start-up on a new QML engine and then works its window the
 * way a user would. `start` must succeed before `find`, `click`, `type` or `choose` are used,
 * because they all search the window's content item. `stop` tears things down in a set order: the
 * engine first, then AuthState's service is cleared, then `m_auth` is released. Lookups walk the
 * item tree depth-first for a visible item with the given object name. Clicks wait for page
 * transitions to finish, scroll any enclosing flickables and press the item's centre.
 */
#include "e2e/window_driver.h"

#include "app/auth_state.h"
#include "core/services/auth_service.h"
#include "startup.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

WindowDriver::WindowDriver() = default;

WindowDriver::~WindowDriver()
{
    // Runs the same teardown as `stop`, so AuthState's service is cleared before `m_auth` is
    // released.
    stop();
}

QString WindowDriver::start()
{
    m_engine = std::make_unique<QQmlApplicationEngine>();
    const QString error = korvena::startup::run(*m_engine, m_auth);
    if (!error.isEmpty())
        return error;
    // `value(0)` yields null when start-up created no root object, so that case returns "no
    // window".
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
    if (!m_window)
        return QStringLiteral("no window");
    // Start-up shows the window itself (maximised, when it was left so).
    if (!m_window->isVisible())
        m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window))
        return QStringLiteral("window not exposed");
    return {};
}

void WindowDriver::stop()
{
    // The engine and its QML objects go first, before the service they were started with is
    // cleared and released.
    m_engine.reset();
    AuthState::setService(nullptr);
    m_auth.reset();
}

static QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    // A hidden item with the name is skipped, but its children are still searched, and the first
    // depth-first match wins.
    if (item->objectName() == name && item->isVisible())
        return item;
    const auto kids = item->childItems();
    for (QQuickItem *child : kids) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

QQuickItem *WindowDriver::findBelow(QQuickItem *root, const QString &objectName)
{
    return findIn(root, objectName);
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
    // The gate's current page is taken to be the first child of gateContent.
    return kids.isEmpty() ? QString() : kids.first()->objectName();
}

// Scrolls every flickable around the item so that the item is in view, as a user would.
static void ensureVisible(QQuickItem *item)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QPointF top = item->mapToItem(content, QPointF(0, 0));
        const qreal viewH = p->height();
        const qreal contentH = p->property("contentHeight").toReal();
        const qreal y = p->property("contentY").toReal();
        if (top.y() < y || top.y() + item->height() > y + viewH) {
            // Puts the item a third of the way down the view. For example, with top 900, view 600
            // and content 2000, the target is 900 - 200 = 700, within [0, 1400]. When the content
            // is shorter than the view, the upper bound is 0.
            const qreal target = std::clamp(top.y() - viewH / 3, 0.0, std::max(0.0, contentH - viewH));
            p->setProperty("contentY", target);
        }
    }
}

bool WindowDriver::click(const QString &objectName)
{
    return clickItem(find(objectName));
}

bool WindowDriver::clickItem(QQuickItem *item)
{
    // Null or disabled items are not clicked and report false.
    if (!item || !item->isEnabled())
        return false;
    // A page still sliding in would take the click somewhere else.
    if (auto *stack = m_window->findChild<QObject *>(QStringLiteral("rootStack")))
        QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 5000);
    // Rows above that are still growing can leave the item below the window after one scroll.
    QPointF centre;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ensureVisible(item);
        QCoreApplication::processEvents();
        centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // The centre is checked in scene coordinates against the window's own rectangle. After
        // five misses, the click still goes to the last centre computed.
        if (QRectF(QPointF(0, 0), m_window->size()).contains(centre))
            break;
        QTest::qWait(50);
    }
    if (qEnvironmentVariableIsSet("KORVENA_E2E_TRACE"))
        qDebug() << "click" << item->objectName() << centre << m_window->size();
    // True means the click was sent, not that it landed on the item.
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

QQuickItem *WindowDriver::textInputIn(QQuickItem *field)
{
    if (!field)
        return nullptr;
    // The field itself counts when it is the input; otherwise the first input found depth-first is
    // returned, visible or not.
    if (field->inherits("QQuickTextInput") || field->inherits("QQuickTextEdit"))
        return field;
    for (QQuickItem *child : field->childItems()) {
        if (QQuickItem *found = textInputIn(child))
            return found;
    }
    return nullptr;
}

bool WindowDriver::typeText(QQuickItem *field, const QString &text)
{
    QQuickItem *input = textInputIn(field);
    if (!input)
        return false;
    input->forceActiveFocus();
    // Fails when focus has not arrived within 5 s.
    if (!QTest::qWaitFor([input] { return input->hasActiveFocus(); }, 5000))
        return false;
    // Selecting all first makes the first typed character replace any existing text.
    QMetaObject::invokeMethod(input, "selectAll");
    for (const QChar c : text) {
        // With Key_unknown, the input inserts the event's text, so letters with no key code still
        // arrive.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window, &release);
    }
    return true;
}

bool WindowDriver::choose(const QString &choiceObjectName, int index)
{
    return chooseIn(find(choiceObjectName), index);
}

bool WindowDriver::chooseIn(QQuickItem *choice, int index)
{
    auto *combo = choice ? choice->property("combo").value<QQuickItem *>() : nullptr;
    if (!combo)
        return false;
    // The page may still be building its later sections, and the list is made on first opening:
    // a press that lands while things move is tried again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        QTest::qWait(50);
        ensureVisible(combo);
        QCoreApplication::processEvents();
        QTest::mouseClick(m_window.data(), Qt::LeftButton, Qt::NoModifier,
            combo->mapToScene(QPointF(combo->width() / 2, combo->height() / 2)).toPoint());
        QObject *popup = combo->property("popup").value<QObject *>();
        // If the popup is missing or not open within 3 s, the press is tried again, up to four
        // times in all.
        if (!popup || !QTest::qWaitFor([popup] { return popup->property("opened").toBool(); }, 3000))
            continue;
        QQuickItem *option = nullptr;
        QTest::qWaitFor(
            [&] {
                auto *list = popup->property("contentItem").value<QQuickItem *>();
                if (list)
                    QMetaObject::invokeMethod(
                        list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, option), Q_ARG(int, index));
                return option != nullptr;
            },
            3000);
        if (!option) {
            // Closing the popup first lets the next press open it again rather than toggle it
            // shut.
            QMetaObject::invokeMethod(popup, "close");
            QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 3000);
            continue;
        }
        QTest::mouseClick(m_window.data(), Qt::LeftButton, Qt::NoModifier,
            option->mapToScene(QPointF(option->width() / 2, option->height() / 2)).toPoint());
        // Success means the popup closed after the option was clicked.
        return QTest::qWaitFor([popup] { return !popup->property("visible").toBool(); }, 5000);
    }
    return false;
}
