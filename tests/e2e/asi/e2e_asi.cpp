/*
 * Drives the real application window through a WindowDriver to test the ASI page from first input
 * to the saved record and the exported PDF. QTest runs the private slots in declaration order, and
 * they share one registered session, m_app and m_dir, so each slot builds on the state the one
 * before it leaves. One diagnosis gets reflex grades, is saved, reopened and reported. A second
 * diagnosis gets sensory grades, and the test checks the hypotheses they raise on the summary
 * cards, in the controller, in the PDF and in the stored rows.
 */
#include "e2e/form_journey_steps.h"

#include "app/form_state.h"
#include "app/summary_controller.h"
#include "core/database/db_helper.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Imports the statically linked QML plugin so the window's QML module can be loaded in this
// executable.
Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::SummaryController;
using namespace form_journey;

// The ASI page in the real window: reflex grades chosen, saved, reopened, reported; then sensory
// grades that raise the sensory modulation and autism hypotheses on the summary and in the PDF.
class AsiJourney : public QObject {
    Q_OBJECT

    korvena::FormState *form() const { return form_journey::form(m_app); }
    SummaryController *summary() const { return form_journey::summary(m_app); }

    // The text a dropdown shows for its current value.
    QString shown(const QString &choiceObjectName) const
    {
        QQuickItem *choice = m_app.find(choiceObjectName);
        return choice ? choice->property("shownText").toString() : QString();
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

    // Waits up to 10 s for the ATOS section and then for the lateralization section, so later
    // choices find both sections loaded.
    void openAsiPage()
    {
        QVERIFY(m_app.click(QStringLiteral("tab1")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("clinicalAtosSection")), 10000);
        QTRY_VERIFY(m_app.find(QStringLiteral("clinicalLateralizationSection")));
    }

private slots:
    // Registers once for the whole run; every later slot works inside this signed-in session.
    void initTestCase()
    {
        startAndRegister(m_app, m_dir, QStringLiteral("Maria Lis"), QStringLiteral("maria@poradnia.pl"));
    }

    // The stored value is not the dropdown index: index 4 on the ATOS scale stores "4", but index
    // 1 on the handwriting scale stores "L".
    void gradesAreChosenAndSaved()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        JOURNEY_STEP(typeInto(m_app, QStringLiteral("nameField"), QStringLiteral("Staś Kot")));

        openAsiPage();
        QCOMPARE(shown(QStringLiteral("choice_atosLeftScale")),
            QStringLiteral("Wybierz stopień nasilenia odruchu..."));
        QVERIFY(m_app.choose(QStringLiteral("choice_atosLeftScale"), 4));
        QTRY_COMPARE(form()->value(QStringLiteral("atosLeftScale")).toString(), QStringLiteral("4"));
        // The right side is never chosen and stays null; the report later prints it as "-".
        QVERIFY(form()->value(QStringLiteral("atosRightScale")).isNull());
        QVERIFY(m_app.choose(QStringLiteral("choice_handWritingScale"), 1));
        QTRY_COMPARE(form()->value(QStringLiteral("handWritingScale")).toString(), QStringLiteral("L"));
        JOURNEY_STEP(typeInto(
            m_app, QStringLiteral("speech_atosController"), QStringLiteral("Ugięcie łokcia przy skręcie")));
        QTRY_COMPARE(form()->value(QStringLiteral("atosController")).toString(),
            QStringLiteral("Ugięcie łokcia przy skręcie"));

        // The summary shows the observation the section wrote.
        JOURNEY_STEP(openSummary(m_app));
        QQuickItem *row = m_app.find(QStringLiteral("row_atosController"));
        QVERIFY(row);
        QQuickItem *value = row->findChild<QQuickItem *>(QStringLiteral("rowValue"));
        QVERIFY(value);
        QCOMPARE(value->property("text").toString(), QStringLiteral("Ugięcie łokcia przy skręcie"));

        // Saving returns to the home page and unloads the form page, and the store then holds
        // exactly one record.
        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(QStringLiteral("diagnosticFormPage")), 10000);
        QCOMPARE(storedRows().size(), 1);
    }

    // Depends on the record saved by the previous slot, so the slot order matters.
    void reopenedPageShowsBothValues()
    {
        QTRY_VERIFY(m_app.find(QStringLiteral("editButton")));
        JOURNEY_STEP(openEntry(m_app));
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
        JOURNEY_STEP(openSummary(m_app));
        const QString path = m_dir.filePath(QStringLiteral("raport.pdf"));
        QVERIFY(exportReport(summary(), path));
        // Raw order keeps the blanks around the slash that the layout mode drops.
        const QStringList lines = pdfText(path, { QStringLiteral("-raw") }).split(QLatin1Char('\n'));
        // Returns the first line containing the label with its whitespace collapsed, or an empty
        // string so a missing line fails the comparison.
        const auto lineWith = [&lines](const QString &label) {
            for (const QString &line : lines) {
                if (line.contains(label))
                    return line.simplified();
            }
            return QString();
        };
        // Left grade 4 with the right side unset gives "4 / -".
        QCOMPARE(lineWith(QStringLiteral("ATOS lewo / prawo")), QStringLiteral("ATOS lewo / prawo: 4 / -"));
        QCOMPARE(lineWith(QStringLiteral("Pisanie:")), QStringLiteral("Pisanie: L"));
        // Goes back home so the next slot starts a new diagnosis from the home page.
        QVERIFY(m_app.click(QStringLiteral("backButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
    }

    // Tactile defensiveness 3 and olfactory-gustatory 3: sensory modulation scores 6 (high) and
    // the autism rule counts both at level 3 (two points, moderate); no other rule fires.
    void sensoryGradesRaiseModulationAndAutism()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        JOURNEY_STEP(typeInto(m_app, QStringLiteral("nameField"), QStringLiteral("Ola Zięba")));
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

        JOURNEY_STEP(openSummary(m_app));
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));
        // Modulation comes before autism here, matching the high-then-moderate order the
        // controller's list is checked for below.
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
        QVERIFY(exportReport(summary(), path));
        // The expected lines below are written without blanks so they can be matched against the
        // squeezed text.
        const QString pdf = squeezed(pdfText(path));
        for (const char *line : { "ZaburzeniaModulacjiSensorycznej(SMD/SPD)(high)",
                 "SpektrumAutyzmu(ASD)-Cechytowarzyszące(moderate)", "Obronnośćdotykowa(poziom3)",
                 "Wybiórczość/obronnośćwęchowo-smakowa(poziom3)", "Skrajnaobronnośćdotykowa",
                 "Silnawybiórczośćpokarmowa/obronnośćzapachowa" })
            QVERIFY2(pdf.contains(QString::fromUtf8(line)), line);
        // No other hypothesis may reach the report, in line with the rule that only these two
        // fire.
        QVERIFY(!pdf.contains(QStringLiteral("(DCD/Dyspraksja)")));
        QVERIFY(!pdf.contains(QStringLiteral("(ADHD)")));

        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
        // The store now holds two records, and only the new one carries both grades of 3, so the
        // first record was left unchanged by this diagnosis.
        const auto saved = storedRows();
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

    // Stops the driven application before the test object and its temporary folder are destroyed.
    void cleanupTestCase() { m_app.stop(); }

private:
    // Declared before m_app, so the language destroys it after the driver, and the driver never
    // outlives the folder it was given.
    QTemporaryDir m_dir;
    WindowDriver m_app;
};

int main(int argc, char **argv)
{
    // The style is set before any window is created, because Qt Quick picks its style when the
    // first QML is loaded.
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    AsiJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_asi.moc"
