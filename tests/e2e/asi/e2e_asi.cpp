#include "e2e/window_driver.h"

#include "app/form_state.h"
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

// The reflex and lateralisation page in the real window: grades chosen, saved, reopened, reported.
class AsiJourney : public QObject {
    Q_OBJECT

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

    // Polish letters need the text of the event, not a key code.
    void typeText(const QString &objectName, const QString &text)
    {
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

    // The text a dropdown shows for its current value.
    QString shown(const QString &choiceObjectName) const
    {
        QQuickItem *choice = m_app.find(choiceObjectName);
        return choice ? choice->property("shownText").toString() : QString();
    }

    void openAsiPage()
    {
        QVERIFY(m_app.click(QStringLiteral("tab1")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("clinicalAtosSection")), 10000);
        QTRY_VERIFY(m_app.find(QStringLiteral("clinicalLateralizationSection")));
    }

    void openSummary()
    {
        QVERIFY(m_app.click(QStringLiteral("tab8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryView")), 10000);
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

    void gradesAreChosenAndSaved()
    {
        QVERIFY(m_app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        typeText(QStringLiteral("nameField"), QStringLiteral("Staś Kot"));

        openAsiPage();
        QCOMPARE(shown(QStringLiteral("choice_atosLeftScale")),
            QStringLiteral("Wybierz stopień nasilenia odruchu..."));
        QVERIFY(m_app.choose(QStringLiteral("choice_atosLeftScale"), 4));
        QTRY_COMPARE(form()->value(QStringLiteral("atosLeftScale")).toString(), QStringLiteral("4"));
        QVERIFY(form()->value(QStringLiteral("atosRightScale")).isNull());
        QVERIFY(m_app.choose(QStringLiteral("choice_handWritingScale"), 1));
        QTRY_COMPARE(form()->value(QStringLiteral("handWritingScale")).toString(), QStringLiteral("L"));
        typeText(QStringLiteral("speech_atosController"), QStringLiteral("Ugięcie łokcia przy skręcie"));
        QTRY_COMPARE(form()->value(QStringLiteral("atosController")).toString(),
            QStringLiteral("Ugięcie łokcia przy skręcie"));

        // The summary shows the observation the section wrote.
        openSummary();
        QQuickItem *row = m_app.find(QStringLiteral("row_atosController"));
        QVERIFY(row);
        QQuickItem *value = row->findChild<QQuickItem *>(QStringLiteral("rowValue"));
        QVERIFY(value);
        QCOMPARE(value->property("text").toString(), QStringLiteral("Ugięcie łokcia przy skręcie"));

        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(QStringLiteral("diagnosticFormPage")), 10000);
        QCOMPARE(DatabaseHelper::instance().getAllPatientsSync().value.size(), 1);
    }

    void reopenedPageShowsBothValues()
    {
        QTRY_VERIFY(m_app.find(QStringLiteral("editButton")));
        QVERIFY(m_app.click(QStringLiteral("editButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        openAsiPage();
        QCOMPARE(shown(QStringLiteral("choice_atosLeftScale")),
            QStringLiteral("4 - Pełna dominacja odruchu (sztywny wzorzec niemowlęcy)"));
        QCOMPARE(shown(QStringLiteral("choice_atosRightScale")),
            QStringLiteral("Wybierz stopień nasilenia odruchu..."));
        QCOMPARE(shown(QStringLiteral("choice_handWritingScale")),
            QStringLiteral("L - Wyraźna dominacja LEWEJ strony"));
    }

    void reportShowsTheReflexChapter()
    {
        openSummary();
        const QString path = m_dir.filePath(QStringLiteral("raport.pdf"));
        QSignalSpy written(summary(), &SummaryController::pdfWritten);
        summary()->exportPdfTo(QUrl::fromLocalFile(path));
        QVERIFY(written.wait(30000));
        // Raw order keeps the blanks around the slash that the layout mode drops.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-raw"), path, QStringLiteral("-") });
        QVERIFY(pdftotext.waitForFinished(30000));
        const QStringList lines
            = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
        const auto lineWith = [&lines](const QString &label) {
            for (const QString &line : lines) {
                if (line.contains(label))
                    return line.simplified();
            }
            return QString();
        };
        QCOMPARE(lineWith(QStringLiteral("ATOS lewo / prawo")), QStringLiteral("ATOS lewo / prawo: 4 / -"));
        QCOMPARE(lineWith(QStringLiteral("Pisanie:")), QStringLiteral("Pisanie: L"));
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
    }

    void cleanupTestCase() { m_app.stop(); }

private:
    QTemporaryDir m_dir;
    WindowDriver m_app;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AsiJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_asi.moc"
