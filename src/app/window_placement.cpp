/*
 * Restores a top-level window to a rectangle saved in an INI settings file and keeps that file
 * current. attach() collects the available area of every screen, with the primary first, loads the
 * saved state, and fits it onto one screen through clampToScreens. It then sets the geometry,
 * shows the window and creates a WindowPlacement that the window owns. That object follows
 * position, size and state changes and keeps the last normal geometry in m_current. It writes that
 * state through store() 400 ms after the changes stop, when the application quits, or when it is
 * destroyed along with the window. load() and store() share the "window" group of the same file.
 */
#include "app/window_placement.h"

#include "core/config/app_config.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace korvena {

namespace {

const QString kGroup = QStringLiteral("window");

qint64 overlapArea(const QRect &a, const QRect &b)
{
    const QRect r = a.intersected(b);
    // The product is taken in 64 bits because two 50000-pixel sides would overflow int.
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

double distanceToRect(const QPoint &p, const QRect &r)
{
    // dx is 0 while the point's x lies between left() and right(); otherwise it is the gap to the
    // nearer edge. For example, x = -100 against left 0 gives 100.
    const int dx = std::max({ r.left() - p.x(), 0, p.x() - r.right() });
    const int dy = std::max({ r.top() - p.y(), 0, p.y() - r.bottom() });
    return std::hypot(double(dx), double(dy));
}

} // namespace

QRect WindowPlacement::firstPlacement(const QRect &available, QSize preferred)
{
    // A preferred 1600x1000 on a 1366x728 area becomes 1366x728 before it is centred.
    const QSize size = preferred.boundedTo(available.size());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

QSize WindowPlacement::minimumFor(const QRect &available, QSize minimum)
{
    return minimum.boundedTo(available.size());
}

QRect WindowPlacement::clampToScreens(
    const QRect &saved, const QList<QRect> &screens, QSize preferred, QSize minimum)
{
    // With no screen areas nothing can be clamped: a valid saved rectangle passes through
    // unchanged, and otherwise the preferred size is placed at the origin.
    if (screens.isEmpty())
        return saved.isValid() ? saved : QRect(QPoint(0, 0), preferred);
    if (!saved.isValid())
        return firstPlacement(screens.first(), preferred);

    // The search starts at screens[0] and re-examines it in the loop. Only a strictly better
    // screen replaces the current one, so ties go to the earlier screen, which is the primary.
    const QRect *target = &screens.first();
    qint64 bestOverlap = overlapArea(saved, *target);
    double bestDistance = distanceToRect(saved.center(), *target);
    for (const QRect &screen : screens) {
        const qint64 overlap = overlapArea(saved, screen);
        const double distance = distanceToRect(saved.center(), screen);
        // Distance only decides while nothing overlaps. For example, a window left on a monitor
        // that is no longer attached goes to the screen whose edge is nearest its centre.
        if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
            target = &screen;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }

    // The size is first raised to the minimum, which is itself capped by the screen, and then
    // capped by the screen, so it always fits. For example, saved 300x200 with a minimum of
    // 800x600 gives 800x600.
    const QSize size = saved.size().expandedTo(minimumFor(*target, minimum)).boundedTo(target->size());
    // The upper bound never falls below left because the width is at most the screen's. For
    // example, x 1800 with width 800 on a 1920-wide screen at 0 becomes 1120.
    const int x = std::clamp(saved.x(), target->left(), target->left() + target->width() - size.width());
    const int y = std::clamp(saved.y(), target->top(), target->top() + target->height() - size.height());
    return QRect(QPoint(x, y), size);
}

WindowPlacement::Saved WindowPlacement::load()
{
    QSettings settings(AppConfig::settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    Saved saved;
    bool ok[4] = {};
    const int x = settings.value(QStringLiteral("x")).toInt(&ok[0]);
    const int y = settings.value(QStringLiteral("y")).toInt(&ok[1]);
    const int w = settings.value(QStringLiteral("width")).toInt(&ok[2]);
    const int h = settings.value(QStringLiteral("height")).toInt(&ok[3]);
    // A hand-edited or half-written file falls back to the first placement.
    if (ok[0] && ok[1] && ok[2] && ok[3] && w > 0 && h > 0)
        saved.geometry = QRect(x, y, w, h);
    // Read even when the geometry was rejected; a missing key gives false.
    saved.maximized = settings.value(QStringLiteral("maximized")).toBool();
    return saved;
}

void WindowPlacement::store(const Saved &saved)
{
    QSettings settings(AppConfig::settingsFilePath(), QSettings::IniFormat);
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("x"), saved.geometry.x());
    settings.setValue(QStringLiteral("y"), saved.geometry.y());
    settings.setValue(QStringLiteral("width"), saved.geometry.width());
    settings.setValue(QStringLiteral("height"), saved.geometry.height());
    settings.setValue(QStringLiteral("maximized"), saved.maximized);
}

void WindowPlacement::attach(QWindow *window)
{
    // The primary goes first because clampToScreens falls back to screens[0].
    QList<QRect> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }

    const QSize preferred = window->size();
    const QSize minimum = window->minimumSize();
    const Saved saved = load();
    const QRect place = clampToScreens(saved.geometry, screens, preferred, minimum);
    // The minimum is lowered only for the screen that holds the window's centre.
    for (const QRect &screen : std::as_const(screens)) {
        if (screen.contains(place.center())) {
            window->setMinimumSize(minimumFor(screen, minimum));
            break;
        }
    }
    window->setGeometry(place);

    auto *placement = new WindowPlacement(window);
    // Seeded with the placed rectangle so that a window first shown maximised still has a normal
    // geometry to write, because track() leaves geometry alone while maximised.
    placement->m_current = { place, saved.maximized };
    if (saved.maximized)
        window->showMaximized();
    else
        window->show();
}

WindowPlacement::WindowPlacement(QWindow *window)
    : QObject(window)
    , m_window(window)
{
    // Moving or resizing fires many changes; the file is written once they settle.
    m_saveTimer.setSingleShot(true);
    // Each tracked change restarts this single-shot timer, so a drag leads to one write 400 ms
    // after the last move.
    m_saveTimer.setInterval(400);
    connect(&m_saveTimer, &QTimer::timeout, this, &WindowPlacement::flush);
    connect(window, &QWindow::xChanged, this, &WindowPlacement::track);
    connect(window, &QWindow::yChanged, this, &WindowPlacement::track);
    connect(window, &QWindow::widthChanged, this, &WindowPlacement::track);
    connect(window, &QWindow::heightChanged, this, &WindowPlacement::track);
    connect(window, &QWindow::windowStateChanged, this, &WindowPlacement::track);
    // Writes a pending change that the timer would not reach before the application exits.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowPlacement::flush);
}

WindowPlacement::~WindowPlacement()
{
    // The window is already gone here: only the tracked values are written.
    flush();
}

void WindowPlacement::track()
{
    const Qt::WindowStates states = m_window->windowStates();
    // A minimised window keeps its last state; a maximised one keeps the size to return to.
    if (states & Qt::WindowMinimized)
        return;
    // Full screen is saved as maximised, so the next start uses showMaximized.
    const bool maximized = states & (Qt::WindowMaximized | Qt::WindowFullScreen);
    // Geometry changes made before the window is visible are not recorded.
    if (!maximized && m_window->isVisible())
        m_current.geometry = m_window->geometry();
    m_current.maximized = maximized;
    m_dirty = true;
    m_saveTimer.start();
}

void WindowPlacement::flush()
{
    if (!m_dirty)
        return;
    // The flag is cleared and the timer stopped before writing, so a quit flush followed by the
    // destructor writes only once.
    m_dirty = false;
    m_saveTimer.stop();
    store(m_current);
}

} // namespace korvena
