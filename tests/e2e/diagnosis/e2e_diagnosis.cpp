/*
 * Takes one diagnosis through its whole life in the real window: created and saved, reopened and
 * updated in the same row, exported as PDF, then deleted from the home list. Slots run in
 * declaration order and share the window, the database in m_dir and m_firstCreatedAt, which lets
 * the update test prove the row was rewritten rather than duplicated. Input goes through real
 * controls where it matters (name, birth date, note) and straight into the form or summary
 * controller where only the stored value matters. The local openSummary adds a wait for the page's
 * ready flag on top of the shared step.
 */
#include "e2e/form_journey_steps.h"

#include "app/form_state.h"
#include "app/notifier.h"
#include "app/summary_controller.h"
#include "core/database/db_helper.h"

#include <QApplication>
#include <QKeyEvent>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::SummaryController;
using namespace form_journey;

// A diagnosis end to end in the real window: new, saved, reopened, updated, exported, deleted.
class DiagnosisJourney : public QObject {
    Q_OBJECT

    korvena::FormState *form() const { return form_journey::form(m_app); }
    SummaryController *summary() const { return form_journey::summary(m_app); }
    QString text(const QString &objectName) const { return textOf(m_app, objectName); }
    // Reads the database directly rather than the list on screen.
    QList<korvena::PatientRow> rows() const { return storedRows(); }

    void openSummary()
    {
        JOURNEY_STEP(form_journey::openSummary(m_app));
        // The summary builds what is below its first screen in the frames after it.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_app.find(QStringLiteral("summaryPage"))->property("ready").toBool(), 10000);
    }

private slots:
    void initTestCase()
    {
        startAndRegister(m_app, m_dir, QStringLiteral("Maria Lis"), QStringLiteral("maria@poradnia.pl"));
    }

    void newDiagnosisIsSaved()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));

        JOURNEY_STEP(typeInto(m_app, QStringLiteral("nameField"), QStringLiteral("Zośka Wróbel")));
        QTRY_COMPARE(form()->value(QStringLiteral("name")).toString(), QStringLiteral("Zośka Wróbel"));

        QVERIFY(m_app.click(QStringLiteral("birthDateBox")));
        QQuickItem *section = m_app.find(QStringLiteral("patientDataSection"));
        QObject *picker = section->findChild<QObject *>(QStringLiteral("datePickerDialog"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        // The calendar is moved straight to a month instead of being paged; with day 5 the box
        // shows 05-03-2018, so month 2 here is March.
        QMetaObject::invokeMethod(picker, "showMonth", Q_ARG(QVariant, 2018), Q_ARG(QVariant, 2));
        QTRY_VERIFY(m_app.find(QStringLiteral("pickerDay_5")));
        QVERIFY(m_app.click(QStringLiteral("pickerDay_5")));
        QVERIFY(m_app.click(QStringLiteral("pickerOk")));
        // The dialog's modal overlay takes clicks until it has faded out.
        QTRY_VERIFY(!picker->property("visible").toBool());
        QTRY_COMPARE(text(QStringLiteral("birthDateText")), QStringLiteral("05-03-2018"));
        // The age is derived from the chosen birth date, and " lat, " appears once it is filled
        // in.
        QTRY_VERIFY(text(QStringLiteral("ageField")).contains(QStringLiteral(" lat, ")));

        // A grade of another page, through the form the sections write to.
        form()->setValue(QStringLiteral("tactileDefensivenessScale"), QStringLiteral("2"));
        form()->setValue(QStringLiteral("motorDev"), QStringLiteral("Siadanie w 8. msc"));

        JOURNEY_STEP(openSummary());
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));
        // The only hypothesis at this point is moderate, and the save button reads as the one for
        // a new entry.
        QCOMPARE(text(QStringLiteral("riskBadge")), QStringLiteral("MODEROWANE"));
        QCOMPARE(text(QStringLiteral("saveButtonText")), QStringLiteral("Zapisz w Bazie"));

        QQuickItem *note = m_app.find(QStringLiteral("note_clinicalConclusions"));
        QVERIFY(note);
        // The note's text area is reached through its "area" property and focused, so the key
        // events sent to the window land in it.
        QQuickItem *area = note->property("area").value<QQuickItem *>();
        area->forceActiveFocus();
        for (const QChar c : QStringLiteral("Obronność dotykowa")) {
            // Each character travels as the event text with Key_unknown, which carries Polish
            // letters that have no key code.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_app.window(), &press);
        }
        QTRY_COMPARE(summary()->clinicalConclusions(), QStringLiteral("Obronność dotykowa"));
        // The code is selected on the controller directly; the reopened summary must show it as
        // selected.
        summary()->setCodeSelected(QStringLiteral("SI_DEF"), true);

        JOURNEY_STEP(save(m_app, QStringLiteral("Zapisano nową diagnozę w bazie!")));
        QTRY_COMPARE(text(QStringLiteral("entryName")), QStringLiteral("Zośka Wróbel"));
        QCOMPARE(rows().size(), 1);
        // Kept as text and compared with the updated row's createdAt.
        m_firstCreatedAt = rows()[0].createdAt;
    }

    void reopenedDiagnosisIsUpdatedInItsRow()
    {
        JOURNEY_STEP(openEntry(m_app));
        QCOMPARE(form()->value(QStringLiteral("motorDev")).toString(), QStringLiteral("Siadanie w 8. msc"));
        QCOMPARE(text(QStringLiteral("birthDateText")), QStringLiteral("05-03-2018"));

        JOURNEY_STEP(openSummary());
        // A reopened entry turns the save button into the update one.
        QCOMPARE(text(QStringLiteral("saveButtonText")), QStringLiteral("Aktualizuj Diagnozę"));
        QCOMPARE(summary()->clinicalConclusions(), QStringLiteral("Obronność dotykowa"));
        QVERIFY(m_app.find(QStringLiteral("code_SI_DEF"))->property("selected").toBool());

        // After the 5 ms wait, the rewritten createdAt is later than the stored one.
        QTest::qWait(5); // created_at moves on
        JOURNEY_STEP(save(m_app, QStringLiteral("Zaktualizowano diagnozę w bazie!")));
        const auto list = rows();
        // Still one row: the update overwrote the entry instead of adding another.
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].createdAt > m_firstCreatedAt);
        QVERIFY(list[0].dataJson.contains(QStringLiteral("Obronność dotykowa")));
    }

    void pdfHoldsNameNoteAndHypothesis()
    {
        JOURNEY_STEP(openEntry(m_app));
        JOURNEY_STEP(openSummary());
        const QString path = m_dir.filePath(QStringLiteral("raport.pdf"));
        // The dialog's accept path, with a place of the test's choosing.
        QVERIFY(exportReport(summary(), path));
        QCOMPARE(Notifier::instance()->text(), QStringLiteral("Zapisano PDF: ") + path);
        // pdftotext output must hold the typed name, the note and the hypothesis name; the failure
        // message shows the first 400 characters.
        const QString pdf = pdfText(path);
        QVERIFY2(pdf.contains(QStringLiteral("Zośka Wróbel")), qPrintable(pdf.left(400)));
        QVERIFY(pdf.contains(QStringLiteral("Obronność dotykowa")));
        QVERIFY(pdf.contains(QStringLiteral("Zaburzenia Modulacji Sensorycznej")));
        // The export leaves the summary open, so the test goes back to the home list for the
        // delete step.
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
    }

    void diagnosisIsDeleted()
    {
        // The list reappears after leaving the editor, so the delete button is awaited before it
        // is clicked.
        QTRY_VERIFY(m_app.find(QStringLiteral("deleteButton")));
        QVERIFY(m_app.click(QStringLiteral("deleteButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("deleteConfirmButton")));
        QVERIFY(m_app.click(QStringLiteral("deleteConfirmButton")));
        QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 0, 10000);
        // With no rows left, the home page shows its empty state.
        QTRY_VERIFY(m_app.find(QStringLiteral("emptyState")));
    }

    void cleanupTestCase() { m_app.stop(); }

private:
    QTemporaryDir m_dir;
    WindowDriver m_app;
    QString m_firstCreatedAt;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    DiagnosisJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_diagnosis.moc"
