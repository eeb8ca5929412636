#include "e2e/window_driver.h"

#include "app/form_state.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::DatabaseHelper;
using korvena::FormState;
using korvena::SummaryController;

// The ASI page in the real window: reflex grades chosen, saved, reopened, reported; then sensory
// grades that raise the sensory modulation and autism hypotheses on the summary and in the PDF.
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

    // Every visible item named `name` under `item`, depth first.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
    {
        if (!item)
            return;
        if (item->objectName() == name && item->isVisible())
            out.append(item);
        for (QQuickItem *child : item->childItems())
            collect(child, name, out);
    }

    // The texts of the summary's hypothesis cards: name, risk badge and chips, card by card.
    QList<QStringList> hypothesisCards() const
    {
        QList<QQuickItem *> cards;
        collect(m_app.window()->contentItem(), QStringLiteral("hypothesisCard"), cards);
        QList<QStringList> out;
        for (QQuickItem *card : cards) {
            QStringList texts;
            for (const char *name : { "hypothesisName", "riskBadge" }) {
                QList<QQuickItem *> found;
                collect(card, QString::fromLatin1(name), found);
                texts << (found.isEmpty() ? QString() : found.first()->property("text").toString());
            }
            QList<QQuickItem *> chips;
            collect(card, QStringLiteral("symptomChip"), chips);
            for (QQuickItem *chip : chips)
                texts << chip->property("modelData").toString();
            out << texts;
        }
        return out;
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

    // Tactile defensiveness 3 and olfactory-gustatory 3: sensory modulation scores 6 (high) and
    // the autism rule counts both at level 3 (two points, moderate); no other rule fires.
    void sensoryGradesRaiseModulationAndAutism()
    {
        QVERIFY(m_app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        typeText(QStringLiteral("nameField"), QStringLiteral("Ola Zięba"));
        openAsiPage();
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("clinicalAuditoryVisualSection")), 10000);
        QCOMPARE(shown(QStringLiteral("choice_tactileDefensivenessScale")),
            QStringLiteral("Oceń obronność dotykową..."));
        QVERIFY(m_app.choose(QStringLiteral("choice_tactileDefensivenessScale"), 3));
        QTRY_COMPARE(
            form()->value(QStringLiteral("tactileDefensivenessScale")).toString(), QStringLiteral("3"));
        QVERIFY(m_app.choose(QStringLiteral("choice_olfactoryGustatoryScale"), 3));
        QTRY_COMPARE(
            form()->value(QStringLiteral("olfactoryGustatoryScale")).toString(), QStringLiteral("3"));
        QCOMPARE(shown(QStringLiteral("choice_olfactoryGustatoryScale")),
            QStringLiteral("3 - Ekstremalna obronność: odruchy wymiotne na zapach/wygląd, panika"));

        openSummary();
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));
        const QList<QStringList> expected {
            { QStringLiteral("Zaburzenia Modulacji Sensorycznej (SMD / SPD)"),
                QStringLiteral("WYSOKIE PRAWDOPOD."), QStringLiteral("Obronność dotykowa (poziom 3)"),
                QStringLiteral("Wybiórczość/obronność węchowo-smakowa (poziom 3)") },
            { QStringLiteral("Spektrum Autyzmu (ASD) - Cechy towarzyszące"), QStringLiteral("MODEROWANE"),
                QStringLiteral("Skrajna obronność dotykowa"),
                QStringLiteral("Silna wybiórczość pokarmowa / obronność zapachowa") },
        };
        QTRY_COMPARE(hypothesisCards(), expected);
        QStringList levels;
        for (const QVariant &h : summary()->hypotheses())
            levels << h.toMap().value(QStringLiteral("riskLevel")).toString();
        QCOMPARE(levels, QStringList({ QStringLiteral("high"), QStringLiteral("moderate") }));

        const QString path = m_dir.filePath(QStringLiteral("raport_sensoryczny.pdf"));
        QSignalSpy written(summary(), &SummaryController::pdfWritten);
        summary()->exportPdfTo(QUrl::fromLocalFile(path));
        QVERIFY(written.wait(30000));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
        QVERIFY(pdftotext.waitForFinished(30000));
        QString pdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
        pdf.remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char *line : { "ZaburzeniaModulacjiSensorycznej(SMD/SPD)(high)",
                 "SpektrumAutyzmu(ASD)-Cechytowarzyszące(moderate)", "Obronnośćdotykowa(poziom3)",
                 "Wybiórczość/obronnośćwęchowo-smakowa(poziom3)", "Skrajnaobronnośćdotykowa",
                 "Silnawybiórczośćpokarmowa/obronnośćzapachowa" })
            QVERIFY2(pdf.contains(QString::fromUtf8(line)), line);
        QVERIFY(!pdf.contains(QStringLiteral("(DCD/Dyspraksja)")));
        QVERIFY(!pdf.contains(QStringLiteral("(ADHD)")));

        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
        const auto saved = DatabaseHelper::instance().getAllPatientsSync().value;
        QCOMPARE(saved.size(), 2);
        int withGrades = 0;
        for (const auto &row : saved) {
            const QJsonObject record = QJsonDocument::fromJson(row.dataJson.toUtf8()).object();
            if (record.value(QStringLiteral("tactileDefensivenessScale")).toString() == QStringLiteral("3")
                && record.value(QStringLiteral("olfactoryGustatoryScale")).toString() == QStringLiteral("3"))
                ++withGrades;
        }
        QCOMPARE(withGrades, 1);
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
