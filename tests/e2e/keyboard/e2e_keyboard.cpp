/*
 * Drives the program's interview journey end to end with the keyboard alone. One window is started
 * on a temporary data folder and a temporary home, and the X server's focus is put on it. xdotool
 * then sends every key to the X server, and the test only reads QML item properties, FormState and
 * SummaryController. QTest runs the slots in declaration order, and each builds on what the one
 * before left behind: a registered therapist, then one stored diagnosis that is reopened and
 * finally deleted.
 */
#include "e2e/form_journey_steps.h"

#include "app/form_state.h"
#include "app/notifier.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::SummaryController;
using namespace form_journey;

// The interview journey with the keyboard alone: after the window starts, every step is a key
// pressed through the X server (xdotool); the test only reads what the window shows.
class KeyboardJourney : public QObject {
    Q_OBJECT

    // Presses keys ("Tab", "ctrl+s", "alt+Down") in the focused window and lets the window react.
    void key(const QString &keys)
    {
        // QProcess::execute blocks until xdotool exits, so the keys have reached the X server. The
        // qWait then spins the event loop so the window handles them before the next read; without
        // it, a check could still see the old state.
        QProcess::execute(QStringLiteral("xdotool"),
            { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), keys });
        QTest::qWait(40);
    }
    // Same as key(), but xdotool types each character with 30 ms between them. The Polish letters
    // depend on the keyboard layout set in initTestCase.
    void type(const QString &text)
    {
        QProcess::execute(QStringLiteral("xdotool"),
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text });
        QTest::qWait(80);
    }

    // Null before the window has focus; inside() treats null as not found.
    QQuickItem *focused() const { return m_app.window()->activeFocusItem(); }

    // Checks the item itself, then each ancestor, so focus on an inner text input of a named field
    // counts as inside that field.
    static bool inside(QQuickItem *item, const QString &name)
    {
        for (QQuickItem *p = item; p; p = p->parentItem()) {
            if (p->objectName() == name)
                return true;
        }
        return false;
    }

    // Tabs until the focus is inside the item named `name`; folded section bodies are opened
    // with Space on the way, as a user would.
    bool tabTo(const QString &name, int limit = 400)
    {
        // The check comes before each press, so no key is sent when the focus is already there.
        // `limit` counts Tab presses, and a last check follows the final one: with limit 5, at
        // most five Tabs.
        for (int i = 0; i < limit; ++i) {
            if (inside(focused(), name))
                return true;
            QQuickItem *f = focused();
            // Only a header whose parent reports expanded false gets Space, so an open section is
            // never folded again. The Tab that follows can then enter the newly opened body.
            if (f && f->objectName() == QLatin1String("collapsibleHeader") && f->parentItem()
                && !f->parentItem()->property("expanded").toBool())
                key(QStringLiteral("space"));
            key(QStringLiteral("Tab"));
        }
        return inside(focused(), name);
    }

    // Opens the focused dropdown, walks down to the option storing `code` and confirms it.
    bool chooseCode(const QString &choiceName, const QString &code)
    {
        QQuickItem *choice = m_app.find(choiceName);
        if (!choice)
            return false;
        // Fails without pressing any key when the item is missing or no option stores `code`.
        const int target = indexOfCode(choice, code);
        if (target < 0)
            return false;
        // Precondition: the focus is already on this choice, because chooseCode never moves it.
        key(QStringLiteral("alt+Down"));
        auto *combo = choice->property("combo").value<QObject *>();
        if (!QTest::qWaitFor(
                [combo] {
                    auto *popup = combo->property("popup").value<QObject *>();
                    return popup && popup->property("opened").toBool();
                },
                5000))
            return false;
        // Example: start 0 and target 3 give three Down presses. Start 4 and target 1 give three
        // Up presses. At most one of the two loops runs.
        const int start = combo->property("highlightedIndex").toInt();
        // The popup opens on the current entry, or on the first when there is none.
        for (int i = start; i < target; ++i)
            key(QStringLiteral("Down"));
        for (int i = start; i > target; --i)
            key(QStringLiteral("Up"));
        key(QStringLiteral("Return"));
        // A wrong landing is caught here, since the stored value must equal `code` within 5 s.
        return QTest::qWaitFor([choice, code] { return choice->property("value").toString() == code; }, 5000);
    }

    korvena::FormState *form() const { return form_journey::form(m_app); }
    SummaryController *summary() const { return form_journey::summary(m_app); }
    QString text(const QString &objectName) const { return textOf(m_app, objectName); }
    QList<korvena::PatientRow> rows() const { return storedRows(); }

    // Waits until the form exists and shows page `index`. Pages below 8 also have an item
    // formPage<index>, which must report ready before any Tab can reach its fields. Page 8 is the
    // summary, which has no such item. The last wait lets the focus settle.
    void waitForPage(int index)
    {
        QTRY_VERIFY_WITH_TIMEOUT(form(), 10000);
        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        QTRY_COMPARE_WITH_TIMEOUT(page->property("currentPage").toInt(), index, 10000);
        if (index < 8)
            QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("formPage%1").arg(index))
                    && m_app.find(QStringLiteral("formPage%1").arg(index))->property("ready").toBool(),
                10000);
        QTest::qWait(100);
    }

    void toSummaryAndSave(const QString &expectedBar)
    {
        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        // Each ctrl+Next moves one page forward until the summary page, 8, is reached. ctrl+s then
        // saves from the summary.
        while (page->property("currentPage").toInt() < 8) {
            key(QStringLiteral("ctrl+Next"));
            QTest::qWait(60);
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryView")), 10000);
        key(QStringLiteral("ctrl+s"));
        expectSavedToTheList(m_app, expectedBar);
    }

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths apart from the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        // The save dialog starts in the documents folder: a home of the test's own.
        QVERIFY(m_home.isValid());
        // Set before the window starts, so the save dialog's documents folder lies under m_home;
        // newDiagnosisIsSaved compares against it.
        qputenv("HOME", m_home.path().toLocal8Bit());
        korvena::AppConfig::setDataDirectory(m_dir.path());
        // A Polish keyboard, so that xdotool finds the Polish letters on keys of their own.
        QProcess::execute(QStringLiteral("setxkbmap"), { QStringLiteral("pl") });
        // start() returns an empty string on success and the error text otherwise.
        QCOMPARE(m_app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("loginPage"), 10000);
        const QString id = QString::number(m_app.window()->winId());
        // The native window id makes xdotool give this window the X keyboard focus; otherwise the
        // keys would go to whatever window had it.
        QProcess::execute(
            QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), id });
        QTRY_VERIFY_WITH_TIMEOUT(m_app.window()->isActive(), 5000);
    }

    // The sign-in page opens with focus in the e-mail field. modeButton is within five Tabs, and
    // Return switches it to registration, whose first field takes the focus. Name, e-mail and
    // password follow, one Tab apart, and Return submits.
    void registersWithTheKeyboard()
    {
        // Typing goes straight into the e-mail field.
        QTRY_VERIFY(inside(focused(), QStringLiteral("emailField")));
        QVERIFY(tabTo(QStringLiteral("modeButton"), 5));
        key(QStringLiteral("Return"));
        QTRY_VERIFY(inside(focused(), QStringLiteral("fullNameField")));
        type(QStringLiteral("Maria Lis"));
        key(QStringLiteral("Tab"));
        type(QStringLiteral("maria@poradnia.pl"));
        key(QStringLiteral("Tab"));
        type(QStringLiteral("haslo123"));
        key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 20000);
    }

    void newDiagnosisIsSaved()
    {
        QTRY_VERIFY(inside(focused(), QStringLiteral("searchField")));
        QVERIFY(tabTo(QStringLiteral("newDiagnosisButton"), 10));
        key(QStringLiteral("Return"));
        waitForPage(0);

        // The first field has the focus: the visit type, chosen with the arrows.
        QTRY_VERIFY(inside(focused(), QStringLiteral("choice_visitType")));
        QVERIFY(chooseCode(QStringLiteral("choice_visitType"), QStringLiteral("Diagnoza pierwszorazowa")));

        QVERIFY(tabTo(QStringLiteral("nameField"), 5));
        type(QStringLiteral("Zośka Wróbel"));
        // Read from FormState, so this proves the Polish letters reached the model and not only
        // the screen.
        QTRY_COMPARE(form()->value(QStringLiteral("name")).toString(), QStringLiteral("Zośka Wróbel"));

        // The birth date: the picker opens on Space, the arrows move the day, Enter confirms.
        QVERIFY(tabTo(QStringLiteral("birthDateBox"), 5));
        key(QStringLiteral("space"));
        QQuickItem *section = m_app.find(QStringLiteral("patientDataSection"));
        // The picker is found as a child of the patient data section, not of the window.
        QObject *picker = section->findChild<QObject *>(QStringLiteral("datePickerDialog"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        key(QStringLiteral("Left"));
        // Read after Left and before Return, so the expected text is whatever day the arrow moved
        // to.
        const QDate day = picker->property("selectedDate").toDate();
        key(QStringLiteral("Return"));
        QTRY_VERIFY(!picker->property("visible").toBool());
        QTRY_COMPARE(text(QStringLiteral("birthDateText")), day.toString(QStringLiteral("dd-MM-yyyy")));
        QTRY_VERIFY(text(QStringLiteral("ageField")).contains(QStringLiteral(" lat, ")));
        // Focus came back to the date box.
        QTRY_VERIFY(inside(focused(), QStringLiteral("birthDateBox")));

        // Either object name is accepted. The second search starts from wherever the first one
        // stopped.
        QVERIFY(tabTo(QStringLiteral("info_motorDev"), 200) || tabTo(QStringLiteral("speech_motorDev"), 200));
        type(QStringLiteral("Siadanie w 8. msc"));
        QTRY_COMPARE(
            form()->value(QStringLiteral("motorDev")).toString(), QStringLiteral("Siadanie w 8. msc"));

        // A grade of the ASI page.
        key(QStringLiteral("ctrl+Next"));
        waitForPage(1);
        QVERIFY(tabTo(QStringLiteral("choice_tactileDefensivenessScale")));
        QVERIFY(chooseCode(QStringLiteral("choice_tactileDefensivenessScale"), QStringLiteral("2")));

        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        // No extra wait is needed here, because each key() already waits 40 ms.
        while (page->property("currentPage").toInt() < 8)
            key(QStringLiteral("ctrl+Next"));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryView")), 10000);
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));
        // With grade 2 chosen on the ASI page, the first visible risk badge must read MODEROWANE.
        QCOMPARE(text(QStringLiteral("riskBadge")), QStringLiteral("MODEROWANE"));

        QVERIFY(tabTo(QStringLiteral("note_clinicalConclusions"), 40));
        type(QStringLiteral("Obronność dotykowa"));
        QTRY_COMPARE(summary()->clinicalConclusions(), QStringLiteral("Obronność dotykowa"));
        QVERIFY(tabTo(QStringLiteral("code_SI_DEF"), 40));
        // Space toggles the code, so it must end up selected and not cleared.
        key(QStringLiteral("space"));
        QTRY_VERIFY(m_app.find(QStringLiteral("code_SI_DEF"))->property("selected").toBool());

        // The PDF through the save dialog: it opens on Enter in the documents folder with the
        // proposed name in the focused name field, and Enter saves there; the focus comes back.
        QVERIFY(tabTo(QStringLiteral("pdfButton"), 40));
        key(QStringLiteral("Return"));
        QObject *dialog = m_app.window()->findChild<QObject *>(QStringLiteral("pdfSaveDialog"));
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), 10000);
        // Gives the dialog time to put the focus into its name field before Return saves.
        QTest::qWait(300);
        key(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(
            Notifier::instance()->text().startsWith(QStringLiteral("Zapisano PDF: ")), 15000);
        // The notifier's text is the prefix followed by the saved path, so cutting off the prefix
        // leaves the path.
        const QString pdfPath = Notifier::instance()->text().mid(QStringLiteral("Zapisano PDF: ").size());
        QCOMPARE(QFileInfo(pdfPath).absolutePath(), m_home.filePath(QStringLiteral("Documents")));
        QVERIFY(pdfText(pdfPath).contains(QStringLiteral("Zośka Wróbel")));

        toSummaryAndSave(QStringLiteral("Zapisano nową diagnozę w bazie!"));
        QTRY_COMPARE(text(QStringLiteral("entryName")), QStringLiteral("Zośka Wróbel"));
        // Exactly one row, since the data folder started empty.
        QCOMPARE(rows().size(), 1);
    }

    // Relies on the row saved by newDiagnosisIsSaved. Escape on the unchanged form closes it at
    // once. After reopening, End puts the cursor after the name, so typing "a" gives "Zośka
    // Wróbela".
    void reopenedDiagnosisIsUpdated()
    {
        QTRY_VERIFY(inside(focused(), QStringLiteral("searchField")));
        QVERIFY(tabTo(QStringLiteral("editButton"), 10));
        key(QStringLiteral("Return"));
        waitForPage(0);
        QCOMPARE(form()->value(QStringLiteral("motorDev")).toString(), QStringLiteral("Siadanie w 8. msc"));
        // Escape on an unchanged form leaves at once; reopen and update.
        key(QStringLiteral("Escape"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(QStringLiteral("diagnosticFormPage")), 10000);
        QTRY_VERIFY(inside(focused(), QStringLiteral("searchField")));
        QVERIFY(tabTo(QStringLiteral("editButton"), 10));
        key(QStringLiteral("Return"));
        waitForPage(0);
        QVERIFY(tabTo(QStringLiteral("nameField"), 5));
        key(QStringLiteral("End"));
        type(QStringLiteral("a"));
        // Escape on a changed form asks first; Escape again keeps the form.
        key(QStringLiteral("Escape"));
        QObject *dialog
            = m_app.find(QStringLiteral("diagnosticFormPage"))->property("exitDialog").value<QObject *>();
        QTRY_VERIFY(dialog->property("opened").toBool());
        // A second Escape closes only the dialog: the form and the changed name stay.
        key(QStringLiteral("Escape"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(form()->value(QStringLiteral("name")).toString(), QStringLiteral("Zośka Wróbela"));
        toSummaryAndSave(QStringLiteral("Zaktualizowano diagnozę w bazie!"));
        const auto list = rows();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].name, QStringLiteral("Zośka Wróbela"));
        // The stored data still holds the clinical conclusions from the first save, so reopening
        // kept the summary's notes.
        QVERIFY(list[0].dataJson.contains(QStringLiteral("Obronność dotykowa")));
    }

    void diagnosisIsDeleted()
    {
        QTRY_VERIFY(inside(focused(), QStringLiteral("searchField")));
        QVERIFY(tabTo(QStringLiteral("deleteButton"), 10));
        // The confirmation opens with the focus on cancel, so a stray Return does not delete
        // anything; one Tab moves it to confirm.
        key(QStringLiteral("Return"));
        QTRY_VERIFY(m_app.find(QStringLiteral("deleteConfirmButton")));
        QTRY_VERIFY(inside(focused(), QStringLiteral("deleteCancelButton")));
        key(QStringLiteral("Tab"));
        QVERIFY(inside(focused(), QStringLiteral("deleteConfirmButton")));
        key(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 0, 10000);
        QTRY_VERIFY(m_app.find(QStringLiteral("emptyState")));
    }

    void cleanupTestCase() { m_app.stop(); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    // Declared last, so it is destroyed before the two folders it uses are removed.
    WindowDriver m_app;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before any test slot runs, so the window started in initTestCase uses the Material
    // style.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    KeyboardJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_keyboard.moc"
