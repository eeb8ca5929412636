/*
 * Drives the running application through one occupational therapy diagnosis as an ordered series
 * of QtTest slots that share one WindowDriver and one temporary folder. initTestCase starts the
 * app and registers an account. The first slot fills page 2, the second opens and closes the
 * compendium over that same page, and the third reads the summary and an exported PDF built from
 * those values. Each slot relies on the state the one before it left, so they only work in
 * declaration order. cleanupTestCase stops the window.
 */
#include "e2e/form_journey_steps.h"

#include "app/form_state.h"
#include "app/summary_controller.h"

#include <QApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::SummaryController;
using namespace form_journey;

namespace {

// Used to find both the summary card and the SummaryController hypotheses by name; the PDF check
// spells the same name with its spaces removed.
const QString kCoordination = QStringLiteral("Rozwojowe Zaburzenie Koordynacji (DCD / Dyspraksja)");

} // namespace

// The occupational therapy page in the real window: a praxis grade and a praxis note raise the
// motor coordination hypothesis, which the summary and the PDF show at moderate risk.
// KORVENA_E2E_SHOTS=<folder> also saves the page and an open compendium as images.
class OccupationalTherapyJourney : public QObject {
    Q_OBJECT

    korvena::FormState *form() const { return form_journey::form(m_app); }
    SummaryController *summary() const { return form_journey::summary(m_app); }

private slots:
    void initTestCase()
    {
        startAndRegister(m_app, m_dir, QStringLiteral("Anna Kos"), QStringLiteral("anna@poradnia.pl"));
    }

    void praxisIsRecordedOnItsPage()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        JOURNEY_STEP(openPage(m_app, 2));
        QVERIFY(m_app.find(QStringLiteral("clinicalEnvironmentSection")));
        shot(m_app, QStringLiteral("page2_folded"));
        // The praxis tile starts folded, so its choice control only exists after the header is
        // clicked, which is why the next line waits for it.
        QVERIFY(m_app.click(QStringLiteral("clinicalPraxisSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("choice_praxisScale")));
        // Index 3 must store the string "3" in the form state and show the full grade label
        // through the control's shownText property.
        QVERIFY(m_app.choose(QStringLiteral("choice_praxisScale"), 3));
        QTRY_COMPARE(form()->value(QStringLiteral("praxisScale")).toString(), QStringLiteral("3"));
        QCOMPARE(m_app.find(QStringLiteral("choice_praxisScale"))->property("shownText").toString(),
            QStringLiteral("3 - Dyspraksja motoryczna: trudności z planowaniem i naśladowaniem sekwencji"));

        const QString note = QStringLiteral("Gubi kolejność kroków na torze przeszkód");
        JOURNEY_STEP(typeInto(m_app, QStringLiteral("speech_praxisController"), note));
        QTRY_COMPARE(form()->value(QStringLiteral("praxisController")).toString(), note);
        // The body stays open while the page holds values.
        QVERIFY(m_app.find(QStringLiteral("choice_praxisScale")));

        QVERIFY(m_app.click(QStringLiteral("clinicalProcessSkillsSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("slider_processFrustrationTolerance")));
        QVERIFY(m_app.click(QStringLiteral("clinicalAdlIadlSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("choice_adlScale")));
        // The checkbox name joins the field key and the option label, and the form keeps the
        // option as a true entry in a map under envAdaptations.
        QVERIFY(m_app.click(QStringLiteral("check_envAdaptations_Gryzaki terapeutyczne")));
        QTRY_VERIFY(form()
                        ->value(QStringLiteral("envAdaptations"))
                        .toMap()
                        .value(QStringLiteral("Gryzaki terapeutyczne"))
                        .toBool());
        auto *page = qobject_cast<QQuickItem *>(m_app.find(QStringLiteral("formPage2")));
        QVERIFY(page);
        page->setProperty("contentY", 0);
        shot(m_app, QStringLiteral("page2_open"));
        if (!qEnvironmentVariableIsEmpty("KORVENA_E2E_SHOTS")) {
            auto *content = page->property("contentItem").value<QQuickItem *>();
            for (const char *name : { "clinicalProcessSkillsSection", "clinicalTactileHandSection",
                     "clinicalEnvironmentSection" }) {
                QQuickItem *section = m_app.find(QString::fromLatin1(name));
                // mapToItem gives the section's top inside the flickable's content item, which is
                // the contentY that puts it at the top of the view; subtracting 20 leaves a
                // margin, so a section at 640 scrolls to 620.
                page->setProperty("contentY", section->mapToItem(content, QPointF(0, 0)).y() - 20);
                shot(m_app, QString::fromLatin1(name));
            }
            page->setProperty("contentY", 0);
        }
    }

    void compendiumLeavesThePageAsItWas()
    {
        auto *page = m_app.find(QStringLiteral("formPage2"));
        QVERIFY(m_app.click(QStringLiteral("compendiumButton")));
        // The scroll position and the serialized form are both captured after the button is
        // pressed, so the comparisons below measure only what opening and closing the panel
        // change.
        const qreal scrolled = page->property("contentY").toReal();
        const QString before = form()->serializeJson();
        QTRY_VERIFY(m_app.find(QStringLiteral("compendiumPanel")));
        QTRY_COMPARE(m_app.find(QStringLiteral("compendiumTitle"))->property("text").toString(),
            QStringLiteral("Czynności Dnia Codziennego (ADL / IADL)"));
        shot(m_app, QStringLiteral("compendium_open"));
        QVERIFY(m_app.click(QStringLiteral("compendiumCloseButton")));
        QTRY_VERIFY(!m_app.find(QStringLiteral("compendiumPanel")));
        QCOMPARE(form()->serializeJson(), before);
        QCOMPARE(page->property("contentY").toReal(), scrolled);
    }

    void summaryAndPdfShowModerateCoordination()
    {
        JOURNEY_STEP(openSummary(m_app));
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));

        QQuickItem *coordination = hypothesisCard(m_app, kCoordination);
        QVERIFY2(coordination, "no motor coordination card on the summary");
        QCOMPARE(riskBadges(coordination), QStringList { QStringLiteral("MODEROWANE") });

        // The loop passes on an empty list without checking anything, which is why emptiness is
        // tested after it.
        const QList<QVariantMap> found = hypothesesNamed(summary(), kCoordination);
        for (const QVariantMap &map : found)
            QCOMPARE(map.value(QStringLiteral("riskLevel")).toString(), QStringLiteral("moderate"));
        QVERIFY(!found.isEmpty());

        const QString path = m_dir.filePath(QStringLiteral("raport.pdf"));
        QVERIFY(exportReport(summary(), path));
        // The expected strings below have no spaces, to match the squeezed PDF text; on a miss the
        // first 600 characters are printed.
        const QString pdf = squeezed(pdfText(path));
        QVERIFY2(pdf.contains(QStringLiteral("RozwojoweZaburzenieKoordynacji(DCD/Dyspraksja)(moderate)")),
            qPrintable(pdf.left(600)));
        QVERIFY(pdf.contains(QStringLiteral("Gubikolejnośćkrokównatorzeprzeszkód")));
        QVERIFY(pdf.contains(QStringLiteral("OcenaPraksji(Skala)")));
    }

    void cleanupTestCase() { m_app.stop(); }

private:
    QTemporaryDir m_dir;
    WindowDriver m_app;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // QQuickStyle::setStyle has to run before any QML is loaded, and loading first happens inside
    // qExec when initTestCase starts the window.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    OccupationalTherapyJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_occupational_therapy.moc"
