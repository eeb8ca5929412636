#include "e2e/window_driver.h"

#include "app/form_state.h"
#include "app/notifier.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::DatabaseHelper;
using korvena::FormState;
using korvena::SummaryController;

// A diagnosis end to end in the real window: new, saved, reopened, updated, exported, deleted.
class DiagnosisJourney : public QObject {
    Q_OBJECT

    // Polish letters need the text of the event, not a key code.
    static QQuickItem *textInputIn(QQuickItem *item)
    {
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = textInputIn(child))
                return found;
        }
        return nullptr;
    }

    void typeText(const QString &objectName, const QString &text)
    {
        // The field may sit below the visible part of the page: focus its input as a tab would.
        QQuickItem *field = m_app.find(objectName);
        QVERIFY2(field, qPrintable(objectName));
        QQuickItem *input = textInputIn(field);
        QVERIFY2(input, qPrintable(objectName));
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_app.window(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_app.window(), &release);
        }
    }

    FormState *form() const
    {
        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        return page ? page->property("form").value<FormState *>() : nullptr;
    }

    SummaryController *summary() const
    {
        QQuickItem *view = m_app.find(QStringLiteral("summaryView"));
        return view ? view->property("controller").value<SummaryController *>() : nullptr;
    }

    QString text(const QString &objectName) const
    {
        QQuickItem *item = m_app.find(objectName);
        return item ? item->property("text").toString() : QString();
    }

    QList<korvena::PatientRow> rows() const { return DatabaseHelper::instance().getAllPatientsSync().value; }

    void openSummary()
    {
        QVERIFY(m_app.click(QStringLiteral("tab8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryView")), 10000);
        // The summary builds what is below its first screen in the frames after it.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_app.find(QStringLiteral("summaryPage"))->property("ready").toBool(), 10000);
    }

    void save(const QString &expectedBar)
    {
        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(Notifier::instance()->text(), expectedBar, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(QStringLiteral("diagnosticFormPage")), 10000);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        korvena::AppConfig::setDataDirectory(m_dir.path());
        QCOMPARE(m_app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("loginPage"), 10000);
        QVERIFY(m_app.click(QStringLiteral("modeButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("fullNameField")));
        QVERIFY(m_app.type(QStringLiteral("fullNameField"), QStringLiteral("Maria Lis")));
        QVERIFY(m_app.type(QStringLiteral("emailField"), QStringLiteral("maria@poradnia.pl")));
        QVERIFY(m_app.type(QStringLiteral("passwordField"), QStringLiteral("haslo123")));
        QVERIFY(m_app.click(QStringLiteral("submitButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 20000);
    }

    void newDiagnosisIsSaved()
    {
        QVERIFY(m_app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);

        typeText(QStringLiteral("nameField"), QStringLiteral("Zośka Wróbel"));
        QTRY_COMPARE(form()->value(QStringLiteral("name")).toString(), QStringLiteral("Zośka Wróbel"));

        QVERIFY(m_app.click(QStringLiteral("birthDateBox")));
        QQuickItem *section = m_app.find(QStringLiteral("patientDataSection"));
        QObject *picker = section->findChild<QObject *>(QStringLiteral("datePickerDialog"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QMetaObject::invokeMethod(picker, "showMonth", Q_ARG(QVariant, 2018), Q_ARG(QVariant, 2));
        QTRY_VERIFY(m_app.find(QStringLiteral("pickerDay_5")));
        QVERIFY(m_app.click(QStringLiteral("pickerDay_5")));
        QVERIFY(m_app.click(QStringLiteral("pickerOk")));
        // The dialog's modal overlay takes clicks until it has faded out.
        QTRY_VERIFY(!picker->property("visible").toBool());
        QTRY_COMPARE(text(QStringLiteral("birthDateText")), QStringLiteral("05-03-2018"));
        QTRY_VERIFY(text(QStringLiteral("ageField")).contains(QStringLiteral(" lat, ")));

        // A grade of another page, through the form the sections write to.
        form()->setValue(QStringLiteral("tactileDefensivenessScale"), QStringLiteral("2"));
        form()->setValue(QStringLiteral("motorDev"), QStringLiteral("Siadanie w 8. msc"));

        openSummary();
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));
        QCOMPARE(text(QStringLiteral("riskBadge")), QStringLiteral("MODEROWANE"));
        QCOMPARE(text(QStringLiteral("saveButtonText")), QStringLiteral("Zapisz w Bazie"));

        QQuickItem *note = m_app.find(QStringLiteral("note_clinicalConclusions"));
        QVERIFY(note);
        QQuickItem *area = note->property("area").value<QQuickItem *>();
        area->forceActiveFocus();
        for (const QChar c : QStringLiteral("Obronność dotykowa")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_app.window(), &press);
        }
        QTRY_COMPARE(summary()->clinicalConclusions(), QStringLiteral("Obronność dotykowa"));
        summary()->setCodeSelected(QStringLiteral("SI_DEF"), true);

        save(QStringLiteral("Zapisano nową diagnozę w bazie!"));
        QTRY_COMPARE(text(QStringLiteral("entryName")), QStringLiteral("Zośka Wróbel"));
        QCOMPARE(rows().size(), 1);
        m_firstCreatedAt = rows()[0].createdAt;
    }

    void reopenedDiagnosisIsUpdatedInItsRow()
    {
        QVERIFY(m_app.click(QStringLiteral("editButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        QCOMPARE(form()->value(QStringLiteral("motorDev")).toString(), QStringLiteral("Siadanie w 8. msc"));
        QCOMPARE(text(QStringLiteral("birthDateText")), QStringLiteral("05-03-2018"));

        openSummary();
        QCOMPARE(text(QStringLiteral("saveButtonText")), QStringLiteral("Aktualizuj Diagnozę"));
        QCOMPARE(summary()->clinicalConclusions(), QStringLiteral("Obronność dotykowa"));
        QVERIFY(m_app.find(QStringLiteral("code_SI_DEF"))->property("selected").toBool());

        QTest::qWait(5); // created_at moves on
        save(QStringLiteral("Zaktualizowano diagnozę w bazie!"));
        const auto list = rows();
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].createdAt > m_firstCreatedAt);
        QVERIFY(list[0].dataJson.contains(QStringLiteral("Obronność dotykowa")));
    }

    void pdfHoldsNameNoteAndHypothesis()
    {
        QVERIFY(m_app.click(QStringLiteral("editButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        openSummary();
        const QString path = m_dir.filePath(QStringLiteral("raport.pdf"));
        QSignalSpy written(summary(), &SummaryController::pdfWritten);
        // The dialog's accept path, with a place of the test's choosing.
        summary()->exportPdfTo(QUrl::fromLocalFile(path));
        QVERIFY(written.wait(30000));
        QCOMPARE(Notifier::instance()->text(), QStringLiteral("Zapisano PDF: ") + path);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString pdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(pdf.contains(QStringLiteral("Zośka Wróbel")), qPrintable(pdf.left(400)));
        QVERIFY(pdf.contains(QStringLiteral("Obronność dotykowa")));
        QVERIFY(pdf.contains(QStringLiteral("Zaburzenia Modulacji Sensorycznej")));
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
    }

    void diagnosisIsDeleted()
    {
        QTRY_VERIFY(m_app.find(QStringLiteral("deleteButton")));
        QVERIFY(m_app.click(QStringLiteral("deleteButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("deleteConfirmButton")));
        QVERIFY(m_app.click(QStringLiteral("deleteConfirmButton")));
        QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 0, 10000);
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
