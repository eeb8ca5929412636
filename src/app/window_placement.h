#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>

class QWindow;

namespace korvena {

// Where the main window opens: the first time fitted to the screen and centred, afterwards
// where the user left it, as long as that place is still on a screen.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    struct Saved {
        QRect geometry; // the last normal (not maximised) geometry, logical pixels
        bool maximized = false;
    };

    // `preferred` shrunk to the available area and centred on it.
    static QRect firstPlacement(const QRect &available, QSize preferred);

    // The window's minimum, lowered where a screen is smaller than it.
    static QSize minimumFor(const QRect &available, QSize minimum);

    // The saved geometry moved and shrunk onto the screen it overlaps most (or the nearest one
    // when it overlaps none, as when a second monitor is gone); an invalid one gives the
    // first placement on screens[0]. `screens` are available areas, the primary first.
    static QRect clampToScreens(
        const QRect &saved, const QList<QRect> &screens, QSize preferred, QSize minimum);

    static Saved load();
    static void store(const Saved &saved);

    // Places the (not yet shown) window, shows it and keeps its place saved from now on.
    // The window's own size and minimum size are taken as the preferred and minimum sizes.
    static void attach(QWindow *window);

    ~WindowPlacement() override;

private:
    explicit WindowPlacement(QWindow *window);
    void track();
    void flush();

    QWindow *m_window;
    Saved m_current;
    bool m_dirty = false;
    QTimer m_saveTimer;
};

} // namespace korvena
