/*
 * Holds the shared steps of the window journeys, each a Qt Test check sequence on a WindowDriver.
 * Start-up helpers set test paths and the data directory before the window starts, then register
 * from the login page. Navigation helpers click a tab or button and wait, up to 10 s, for the
 * target page by objectName. Lookups read QML properties (form, controller, text) and return null
 * or empty when an item is absent. Report helpers export through the summary controller, read PDFs
 * with the external pdftotext and strip whitespace. Tree walkers find visible items by name for
 * the hypothesis cards.
 */
#include "e2e/form_journey_steps.h"

#include "app/form_state.h"
#include "app/notifier.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace form_journey {

void submitRegistration(WindowDriver &app, const QString &name, const QString &email, const QString &password)
{
    // Switching to registration mode creates fullNameField, so it is awaited before typing.
    QVERIFY(app.click(QStringLiteral("modeButton")));
    QTRY_VERIFY(app.find(QStringLiteral("fullNameField")));
    QVERIFY(app.type(QStringLiteral("fullNameField"), name));
    QVERIFY(app.type(QStringLiteral("emailField"), email));
    QVERIFY(app.type(QStringLiteral("passwordField"), password));
    QVERIFY(app.click(QStringLiteral("submitButton")));
}

void registerFromSignInPage(WindowDriver &app, const QString &name, const QString &email)
{
    QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("loginPage"), 10000);
    // The password is fixed at "haslo123", the same one the backup journey uses to sign in again.
    JOURNEY_STEP(submitRegistration(app, name, email, QStringLiteral("haslo123")));
    QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 20000);
}

void startAndRegister(WindowDriver &app, const QTemporaryDir &dir, const QString &name, const QString &email)
{
    // These two steps must come before start(), or the window would open its data in the real
    // locations.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(dir.isValid());
    korvena::AppConfig::setDataDirectory(dir.path());
    QCOMPARE(app.start(), QString());
    registerFromSignInPage(app, name, email);
}

korvena::FormState *form(const WindowDriver &app)
{
    QQuickItem *page = app.find(QStringLiteral("diagnosticFormPage"));
    return page ? page->property("form").value<korvena::FormState *>() : nullptr;
}

korvena::SummaryController *summary(const WindowDriver &app)
{
    QQuickItem *view = app.find(QStringLiteral("summaryView"));
    return view ? view->property("controller").value<korvena::SummaryController *>() : nullptr;
}

QString textOf(const WindowDriver &app, const QString &objectName)
{
    QQuickItem *item = app.find(objectName);
    return item ? item->property("text").toString() : QString();
}

QList<korvena::PatientRow> storedRows()
{
    return korvena::DatabaseHelper::instance().getAllPatientsSync().value;
}

void openNewDiagnosis(WindowDriver &app)
{
    QVERIFY(app.click(QStringLiteral("newDiagnosisButton")));
    QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("patientDataSection")), 10000);
}

void openEntry(WindowDriver &app)
{
    QVERIFY(app.click(QStringLiteral("editButton")));
    QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("patientDataSection")), 10000);
}

void openPage(WindowDriver &app, int index)
{
    // The index picks both the tab and the page: 4 gives "tab4" and "formPage4".
    const QString page = QStringLiteral("formPage%1").arg(index);
    QVERIFY(app.click(QStringLiteral("tab%1").arg(index)));
    QTRY_VERIFY_WITH_TIMEOUT(app.find(page), 10000);
    // The page may exist before it is built, so its ready flag is awaited too.
    QTRY_VERIFY_WITH_TIMEOUT(app.find(page)->property("ready").toBool(), 10000);
}

void openSummary(WindowDriver &app)
{
    // Tab 8 is the summary.
    QVERIFY(app.click(QStringLiteral("tab8")));
    QTRY_VERIFY_WITH_TIMEOUT(app.find(QStringLiteral("summaryView")), 10000);
}

void expectSavedToTheList(WindowDriver &app, const QString &expectedBar)
{
    // A save counts as done only when the expected bar text shows, the home page is back and the
    // form page is gone.
    QTRY_COMPARE_WITH_TIMEOUT(Notifier::instance()->text(), expectedBar, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(app.gatePage(), QStringLiteral("homePage"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!app.find(QStringLiteral("diagnosticFormPage")), 10000);
}

void save(WindowDriver &app, const QString &expectedBar)
{
    QVERIFY(app.click(QStringLiteral("saveButton")));
    expectSavedToTheList(app, expectedBar);
}

void typeInto(WindowDriver &app, const QString &objectName, const QString &text)
{
    // The field may sit below the visible part of the page: its input is focused as a tab would.
    QQuickItem *field = app.find(objectName);
    QVERIFY2(field, qPrintable(objectName));
    // The field must contain a text input for typeText to type into.
    QVERIFY2(WindowDriver::textInputIn(field), qPrintable(objectName));
    QVERIFY2(app.typeText(field, text), qPrintable(objectName));
}

void nextFrame(const WindowDriver &app)
{
    // The spy is attached before update() so the frame cannot be missed; up to 1 s is allowed, and
    // the step does not fail on a timeout.
    QSignalSpy frame(app.window(), &QQuickWindow::frameSwapped);
    app.window()->update();
    frame.wait(1000);
}

void shot(const WindowDriver &app, const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVENA_E2E_SHOTS");
    if (dir.isEmpty())
        return;
    // Nothing is grabbed unless the environment variable names a folder, which is created when
    // missing.
    QTest::qWait(400); // animations settle
    QDir().mkpath(dir);
    app.window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    // The walk goes depth-first through child items and keeps only visible items with the exact
    // objectName.
    if (!item)
        return;
    if (item->objectName() == name && item->isVisible())
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

QQuickItem *hypothesisCard(const WindowDriver &app, const QString &condition)
{
    QList<QQuickItem *> cards;
    collect(app.window()->contentItem(), QStringLiteral("hypothesisCard"), cards);
    QQuickItem *match = nullptr;
    // Every card is checked and a later match replaces an earlier one, so the last matching card
    // in tree order is returned, or null.
    for (QQuickItem *card : cards) {
        QList<QQuickItem *> names;
        collect(card, QStringLiteral("hypothesisName"), names);
        // Only the card's first visible hypothesisName item is compared.
        if (!names.isEmpty() && names.first()->property("text").toString() == condition)
            match = card;
    }
    return match;
}

QStringList riskBadges(QQuickItem *card)
{
    QList<QQuickItem *> badges;
    collect(card, QStringLiteral("riskBadge"), badges);
    QStringList texts;
    for (QQuickItem *badge : badges)
        texts << badge->property("text").toString();
    return texts;
}

QList<QVariantMap> hypothesesNamed(korvena::SummaryController *summary, const QString &condition)
{
    QList<QVariantMap> found;
    for (const QVariant &h : summary->hypotheses()) {
        const QVariantMap map = h.toMap();
        if (map.value(QStringLiteral("conditionName")).toString() == condition)
            found << map;
    }
    return found;
}

int indexOfCode(QQuickItem *choice, const QString &code)
{
    // The items list holds maps with a value field.
    const QVariantList items = choice->property("items").toList();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].toMap().value(QStringLiteral("value")).toString() == code)
            return i;
    }
    return -1;
}

bool exportReport(korvena::SummaryController *summary, const QString &path)
{
    // The spy is attached before the export starts, so an early pdfWritten is still caught; false
    // after 30 s without it.
    QSignalSpy written(summary, &korvena::SummaryController::pdfWritten);
    summary->exportPdfTo(QUrl::fromLocalFile(path));
    return written.wait(30000);
}

QString pdfText(const QString &path, const QStringList &options)
{
    QProcess pdftotext;
    // With "-" as the output, pdftotext writes to standard output; the extra options come before
    // the file.
    pdftotext.start(QStringLiteral("pdftotext"), options + QStringList { path, QStringLiteral("-") });
    // An empty string comes back when the process does not finish within 30 s.
    if (!pdftotext.waitForFinished(30000))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QString squeezed(QString text)
{
    // Every whitespace character is removed, so "ICD-11: 6A02" becomes "ICD-11:6A02".
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace form_journey
