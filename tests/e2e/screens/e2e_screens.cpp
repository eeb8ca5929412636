/*
 * Checks the layout and placement of the running application's window on the Xvfb screen, through
 * QtTest slots that run in order on one WindowDriver. initTestCase gives the test its own home and
 * data folder and seeds three patients before the first start. The next slots sign in and walk the
 * list, interview and summary pages at the default size, then shrink the window to its minimum and
 * revisit pages, dialogs and sheets. The last slots stop and restart the app to check that a
 * stored place comes back, is pulled back onto the screen, and keeps the maximised state. Helpers
 * let transitions settle before pictures and put the offending geometry into failure messages.
 */
#include "e2e/form_journey_steps.h"

#include "app/window_placement.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QApplication>
#include <QDir>
#include <QQuickStyle>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::WindowPlacement;
using namespace form_journey;

// The real window on the screen Xvfb gives it: each page fits the window, the window fits the
// screen, and a restart brings the window back where it was left.
class ScreensJourney : public QObject {
    Q_OBJECT

    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The whole item lies inside the window, so nothing of it is cut off.
    void verifyInWindow(const QString &objectName)
    {
        QQuickItem *item = m_app.find(objectName);
        QVERIFY2(item, qPrintable(objectName));
        // The item's own rectangle is mapped into scene coordinates, which start at the window's
        // top left, so it can be compared with a rectangle at 0,0 of the window's size.
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF window(0, 0, m_app.window()->width(), m_app.window()->height());
        // A zero-sized item shows nothing, so it fails here under its own name rather than passing
        // the containment check.
        QVERIFY2(rect.width() > 0 && rect.height() > 0, qPrintable(objectName));
        QVERIFY2(window.contains(rect),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside the window %6x%7")
                           .arg(objectName)
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(rect.width())
                           .arg(rect.height())
                           .arg(window.width())
                           .arg(window.height())));
    }

    void verifyWindowOnScreen()
    {
        // frameGeometry includes the window decorations, so the whole frame and not only the
        // client area must lie within the screen's available area.
        const QRect frame = m_app.window()->frameGeometry();
        QVERIFY2(available().contains(frame),
            qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(available().width())
                           .arg(available().height())));
    }

    // The summary builds its later parts over the next frames; the picture waits for all of them.
    void summaryBuilt()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryView")), 10000);
        // Waits up to ten seconds for the view to exist, then up to ten more for its ready
        // property, before the usual settle.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_app.find(QStringLiteral("summaryView"))->property("ready").toBool(), 10000);
        settle();
    }

    // Nothing on the page asks for horizontal scrolling.
    void verifyNoSidewaysScrolling()
    {
        // Every item under the content item is scanned, but only visible flickables other than
        // list views are held to the rule.
        const auto flickables = m_app.window()->contentItem()->findChildren<QQuickItem *>();
        for (QQuickItem *item : flickables) {
            if (!item->inherits("QQuickFlickable") || !item->isVisible() || item->inherits("QQuickListView"))
                continue;
            const qreal contentWidth = item->property("contentWidth").toReal();
            // One pixel of slack absorbs rounding: content 801.4 wide passes in a view 800.5 wide,
            // but 802 does not.
            QVERIFY2(contentWidth <= item->width() + 1,
                qPrintable(QStringLiteral("%1 (%2) is %3 wide in %4")
                               .arg(item->objectName(), QString::fromLatin1(item->metaObject()->className()))
                               .arg(contentWidth)
                               .arg(item->width())));
        }
    }

    // Page slides and sheet openings finish, the first rows arrive.
    void settle()
    {
        // The stack may be absent. When it is found, its busy flag stays true while a page
        // transition runs; the fixed 400 ms wait that follows gives sheets and first rows time to
        // appear.
        if (auto *stack = m_app.window()->findChild<QObject *>(QStringLiteral("rootStack")))
            QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), 5000);
        QTest::qWait(400);
    }

    void shoot(const QString &name)
    {
        settle();
        // Pictures go to KORVENA_SCREENS_DIR when it is set, and otherwise to a shots folder
        // inside the temporary directory, which is removed with it.
        const QString dir
            = qEnvironmentVariable("KORVENA_SCREENS_DIR", m_dir.filePath(QStringLiteral("shots")));
        QDir().mkpath(dir);
        QVERIFY(m_app.window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png"))));
    }

    void startWhere(const QRect &saved, bool maximized = false)
    {
        // Stopping comes first because a stopped window leaves its own place in the settings
        // (restartRestoresAChangedPlace relies on that); storing afterwards replaces it, so the
        // next start reads the given rectangle and state.
        m_app.stop();
        WindowPlacement::store({ saved, maximized });
        QCOMPARE(m_app.start(), QString());
    }

private slots:
    void initTestCase()
    {
        // The remembered place lives in the per-user settings: a home of the test's own.
        QVERIFY(m_dir.isValid());
        // HOME and QStandardPaths test mode both move the per-user settings away from the real
        // ones, before the first start reads them.
        qputenv("HOME", m_dir.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        korvena::AppConfig::setDataDirectory(m_dir.filePath(QStringLiteral("dane")));
        QVERIFY(korvena::AppConfig::ensureDataDirectory().isEmpty());
        auto &db = korvena::DatabaseHelper::instance();
        // Three patients are written synchronously before the first start, one of them with a long
        // hyphenated name, so the list has rows to show and measure.
        for (const char *name : { "Anna Nowak", "Joanna Kowalczyk-Wiśniewska", "Zośka Wróbel" }) {
            const QString n = QString::fromUtf8(name);
            QVERIFY(
                db.insertPatientSync(n, QStringLiteral("{\"name\":\"%1\",\"age\":\"6 lat, 2 mies.\"}").arg(n))
                    .ok());
        }
        QCOMPARE(m_app.start(), QString());
    }

    void firstStartFitsTheScreen()
    {
        // The default size of 1280x820 is capped by the available area: a 1920x1080 screen gives
        // 1280x820, and a 1024x768 screen gives 1024x768.
        const QSize expected = QSize(1280, 820).boundedTo(available().size());
        QCOMPARE(m_app.window()->size(), expected);
        QCOMPARE(m_app.window()->geometry().center(), available().center());
        verifyWindowOnScreen();
    }

    void signInPage()
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("loginPage"), 10000);
        shoot(QStringLiteral("1-logowanie"));
        verifyWindowOnScreen();
        verifyNoSidewaysScrolling();
        // A fresh data folder holds no account, so registration is what leads from the sign-in
        // page to the home page.
        JOURNEY_STEP(submitRegistration(m_app, QStringLiteral("Maria Lis"),
            QStringLiteral("maria@poradnia.pl"), QStringLiteral("haslo123")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 20000);
    }

    void homePageWithEntries()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientRowsShown")), 10000);
        shoot(QStringLiteral("2-lista"));
        verifyWindowOnScreen();
        verifyNoSidewaysScrolling();
        verifyInWindow(QStringLiteral("newDiagnosisButton"));
        verifyInWindow(QStringLiteral("handbookButton"));
        verifyInWindow(QStringLiteral("deleteButton"));
    }

    void interviewPage()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        shoot(QStringLiteral("3-wywiad"));
        verifyWindowOnScreen();
        verifyNoSidewaysScrolling();
        verifyInWindow(QStringLiteral("nextButton"));
        verifyInWindow(QStringLiteral("tab8"));
    }

    void summaryPage()
    {
        JOURNEY_STEP(openSummary(m_app));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("saveButton")), 10000);
        summaryBuilt();
        shoot(QStringLiteral("4-podsumowanie"));
        verifyWindowOnScreen();
        verifyNoSidewaysScrolling();
        verifyInWindow(QStringLiteral("saveButton"));
        verifyInWindow(QStringLiteral("previousButton"));
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
    }

    // At the smallest size the window allows, every page, dialog and sheet still fits.
    void smallestWindowReflows()
    {
        QQuickWindow *window = m_app.window();
        const QSize smallest = window->minimumSize();
        // The slot only proceeds if the window's minimum is no larger than 800x560.
        QVERIFY(smallest.width() <= 800 && smallest.height() <= 560);
        // The resize goes through the window system, so the spies wait for either dimension to
        // change before the size is compared.
        QSignalSpy narrowed(window, &QWindow::widthChanged);
        QSignalSpy lowered(window, &QWindow::heightChanged);
        window->resize(smallest);
        QTRY_VERIFY(narrowed.count() > 0 || lowered.count() > 0);
        QCOMPARE(window->size(), smallest);
        // Picture names follow 5-min-<n>-<what>, so the first one is 5-min-1-lista-usun.
        const QString shot = QStringLiteral("5-min-%1-");

        QVERIFY(m_app.click(QStringLiteral("deleteButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("deleteConfirmButton")));
        shoot(shot.arg(1) + QStringLiteral("lista-usun"));
        verifyInWindow(QStringLiteral("newDiagnosisButton"));
        verifyInWindow(QStringLiteral("deleteDialogText"));
        verifyInWindow(QStringLiteral("deleteConfirmButton"));
        // Cancelled rather than confirmed, so no seeded patient is deleted.
        QVERIFY(m_app.click(QStringLiteral("deleteCancelButton")));
        QTRY_VERIFY(!m_app.find(QStringLiteral("deleteDialogText")));

        JOURNEY_STEP(openNewDiagnosis(m_app));
        settle();
        verifyNoSidewaysScrolling();
        verifyInWindow(QStringLiteral("nextButton"));
        verifyInWindow(QStringLiteral("tab8"));

        QVERIFY(m_app.click(QStringLiteral("micButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("sttStatus")));
        shoot(shot.arg(2) + QStringLiteral("dyktowanie"));
        verifyInWindow(QStringLiteral("sttStatus"));
        verifyInWindow(QStringLiteral("sttCancel"));
        QVERIFY(m_app.click(QStringLiteral("sttCancel")));
        QTRY_VERIFY(!m_app.find(QStringLiteral("sttStatus")));

        settle(); // the sheet fades out over the page
        QVERIFY(m_app.click(QStringLiteral("tab2")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("clinicalAdlIadlSection")), 10000);
        settle();
        // Its button sits in a folded tile.
        QVERIFY(m_app.click(QStringLiteral("clinicalAdlIadlSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("compendiumButton")));
        settle();
        QVERIFY(m_app.click(QStringLiteral("compendiumButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("compendiumPanel")));
        shoot(shot.arg(3) + QStringLiteral("kompendium"));
        verifyNoSidewaysScrolling();
        verifyInWindow(QStringLiteral("compendiumCloseButton"));
        QVERIFY(m_app.click(QStringLiteral("compendiumCloseButton")));
        QTRY_VERIFY(!m_app.find(QStringLiteral("compendiumPanel")));

        QVERIFY(m_app.click(QStringLiteral("tab3")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("gaitDefectPlayButton")), 10000);
        shoot(shot.arg(4) + QStringLiteral("fizjoterapia"));
        verifyNoSidewaysScrolling();
        QVERIFY(m_app.click(QStringLiteral("gaitDefectPlayButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("gaitDetailsPanel")));
        shoot(shot.arg(5) + QStringLiteral("chod"));
        verifyNoSidewaysScrolling();
        verifyInWindow(QStringLiteral("gaitDetailsCloseButton"));
        QVERIFY(m_app.click(QStringLiteral("gaitDetailsCloseButton")));
        QTRY_VERIFY(!m_app.find(QStringLiteral("gaitDetailsPanel")));

        // tab8 opens the summary here, so it gets the same build wait and checks as summaryPage
        // before going back home.
        QVERIFY(m_app.click(QStringLiteral("tab8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("saveButton")), 10000);
        summaryBuilt();
        shoot(shot.arg(6) + QStringLiteral("podsumowanie"));
        verifyNoSidewaysScrolling();
        verifyInWindow(QStringLiteral("saveButton"));
        verifyInWindow(QStringLiteral("previousButton"));
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
    }

    void restartRestoresAChangedPlace()
    {
        // A place just inside the screen: moved by 7 and 11, 40 pixels narrower, and at least 560
        // high. On a 1920x1080 area at 0,0 this gives 7,11 1880x1050.
        const QRect wanted(available().x() + 7, available().y() + 11, available().width() - 40,
            std::max(560, available().height() - 30));
        // The expected rectangle is whatever clampToScreens returns for this one screen with the
        // 800x560 size, and both comparisons below use it.
        const QRect changed = WindowPlacement::clampToScreens(wanted, { available() }, {}, { 800, 560 });
        // The window hears of its new place from the X server, as after a user's drag.
        QSignalSpy moved(m_app.window(), &QWindow::xChanged);
        QSignalSpy resized(m_app.window(), &QWindow::widthChanged);
        m_app.window()->setGeometry(changed);
        // Waits for both an x change and a width change, so the window has taken its new place
        // before its geometry is read.
        QTRY_VERIFY(moved.count() > 0 && resized.count() > 0);
        QCOMPARE(m_app.window()->geometry(), changed);
        // No store happens between stop and start, so the restored place can only come from what
        // the stopped window left in the settings.
        m_app.stop();
        QCOMPARE(m_app.start(), QString());
        QCOMPARE(m_app.window()->geometry(), changed);
        verifyWindowOnScreen();
    }

    void placeOffEveryScreenIsClampedBack()
    {
        // Left on a second monitor to the right that is no longer there.
        startWhere(QRect(available().right() + 300, 200, 900, 600));
        verifyWindowOnScreen();
        // The stored size of 900x600 survives the move, capped by the available area.
        QCOMPARE(m_app.window()->size(), QSize(900, 600).boundedTo(available().size()));
        // A rectangle larger than the screen, lying mostly above and to the left of it, must also
        // be brought fully onto the screen.
        startWhere(QRect(-4000, -2500, 5000, 3000));
        verifyWindowOnScreen();
    }

    void maximisedStateIsRestored()
    {
        // The last argument stores the maximised state alongside a rectangle that fits the screen.
        startWhere(QRect(available().x() + 20, available().y() + 20, 820, 560), true);
        QVERIFY(m_app.window()->windowStates() & Qt::WindowMaximized);
        m_app.stop();
        // Loading the placement after stop checks that closing a maximised window keeps the
        // maximised flag in the stored placement.
        QVERIFY(WindowPlacement::load().maximized);
    }

    void cleanupTestCase() { m_app.stop(); }

private:
    QTemporaryDir m_dir;
    WindowDriver m_app;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The Material style has to be set before qExec loads any QML through initTestCase.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ScreensJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_screens.moc"
