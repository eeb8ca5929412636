/*
 * Drives the running application through one physiotherapy diagnosis as ordered QtTest slots that
 * share one WindowDriver and one temporary folder. initTestCase starts the app and registers an
 * account. The first slot types two free-text notes on page 3 and ticks a contracture, and the
 * second reads the summary and an exported PDF built from those values, so the slots only work in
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

const QString kCoordination = QStringLiteral("Rozwojowe Zaburzenie Koordynacji (DCD / Dyspraksja)");

} // namespace

// The physiotherapy page in the real window: a gait note without alternation and a motor planning
// note with difficulties raise the motor coordination hypothesis, which the summary and the PDF
// show at moderate risk. KORVENA_E2E_SHOTS=<folder> also saves the page's sections as images.
class PhysiotherapyJourney : public QObject {
    Q_OBJECT

    korvena::FormState *form() const { return form_journey::form(m_app); }
    SummaryController *summary() const { return form_journey::summary(m_app); }

    // Typed on page 3, then looked for again in the exported PDF without their spaces.
    const QString m_gait = QStringLiteral("Chód sztywny, brak naprzemienności kończyn górnych");
    const QString m_planning = QStringLiteral("Duże trudności z odtworzeniem sekwencji ruchów");

private slots:
    void initTestCase()
    {
        startAndRegister(m_app, m_dir, QStringLiteral("Anna Kos"), QStringLiteral("anna@poradnia.pl"));
    }

    void gaitAndPlanningAreRecordedOnTheirPage()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        JOURNEY_STEP(openPage(m_app, 3));
        QVERIFY(m_app.find(QStringLiteral("clinicalBalanceObservationSection")));
        shot(m_app, QStringLiteral("page3_folded"));

        // The fields are named info_ plus the form key. QTRY_COMPARE polls for up to five seconds,
        // because the value may reach the form only after the typing returns.
        JOURNEY_STEP(typeInto(m_app, QStringLiteral("info_spontaneousGait"), m_gait));
        QTRY_COMPARE(form()->value(QStringLiteral("spontaneousGait")).toString(), m_gait);
        JOURNEY_STEP(typeInto(m_app, QStringLiteral("info_motorPlanning"), m_planning));
        QTRY_COMPARE(form()->value(QStringLiteral("motorPlanning")).toString(), m_planning);

        // The range of motion tile is folded, so its checkbox exists only after the header click.
        // The ticked option is stored as a true entry in a map under romContractures.
        QVERIFY(m_app.click(QStringLiteral("clinicalRomSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("check_romContractures_Czworogłowy")));
        QVERIFY(m_app.click(QStringLiteral("check_romContractures_Czworogłowy")));
        QTRY_VERIFY(form()
                        ->value(QStringLiteral("romContractures"))
                        .toMap()
                        .value(QStringLiteral("Czworogłowy"))
                        .toBool());

        // This block only feeds the pictures: it unfolds the remaining tiles and gives two sliders
        // nonzero values so the images show them.
        if (!qEnvironmentVariableIsEmpty("KORVENA_E2E_SHOTS")) {
            for (const char *name : { "clinicalPostureSectionBodyHeader", "clinicalLovettSectionBodyHeader",
                     "clinicalPainDiagnosticsSectionBodyHeader", "clinicalNeurologySectionBodyHeader" })
                QVERIFY(m_app.click(QString::fromLatin1(name)));
            form()->setValue(QStringLiteral("painIntensityVas"), 7.0);
            form()->setValue(QStringLiteral("beightonScore"), 4.0);
            auto *page = qobject_cast<QQuickItem *>(m_app.find(QStringLiteral("formPage3")));
            auto *content = page->property("contentItem").value<QQuickItem *>();
            for (const char *name : { "clinicalPostureSection", "clinicalRomSection", "clinicalLovettSection",
                     "clinicalPainDiagnosticsSection", "clinicalNeurologySection",
                     "clinicalGaitObservationSection", "clinicalBalanceObservationSection" }) {
                QQuickItem *section = m_app.find(QString::fromLatin1(name));
                // Scrolls each section's top, measured inside the content item, to 20 pixels below
                // the top of the view before its picture is taken.
                page->setProperty("contentY", section->mapToItem(content, QPointF(0, 0)).y() - 20);
                shot(m_app, QString::fromLatin1(name));
            }
            page->setProperty("contentY", 0);
            // Both values go back to 0.0 before the summary slot reads the form.
            form()->setValue(QStringLiteral("painIntensityVas"), 0.0);
            form()->setValue(QStringLiteral("beightonScore"), 0.0);
        }
    }

    void summaryAndPdfShowModerateCoordination()
    {
        JOURNEY_STEP(openSummary(m_app));
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));

        QQuickItem *coordination = hypothesisCard(m_app, kCoordination);
        QVERIFY2(coordination, "no motor coordination card on the summary");
        QCOMPARE(riskBadges(coordination), QStringList { QStringLiteral("MODEROWANE") });
        shot(m_app, QStringLiteral("summary"));

        const QList<QVariantMap> found = hypothesesNamed(summary(), kCoordination);
        // An empty list would pass this loop unchecked, so the emptiness check follows it. Each
        // match must list exactly these two symptoms, in this order.
        for (const QVariantMap &map : found) {
            QCOMPARE(map.value(QStringLiteral("riskLevel")).toString(), QStringLiteral("moderate"));
            QCOMPARE(map.value(QStringLiteral("identifiedSymptoms")).toStringList(),
                QStringList({ QStringLiteral("Brak naprzemienności w chodzie"),
                    QStringLiteral("Trudności w planowaniu motorycznym") }));
        }
        QVERIFY(!found.isEmpty());

        const QString path = m_dir.filePath(QStringLiteral("raport.pdf"));
        QVERIFY(exportReport(summary(), path));
        // The expected strings below have no spaces, to match the squeezed PDF text; a miss on the
        // hypothesis prints the first 600 characters.
        const QString pdf = squeezed(pdfText(path));
        QVERIFY2(pdf.contains(QStringLiteral("RozwojoweZaburzenieKoordynacji(DCD/Dyspraksja)(moderate)")),
            qPrintable(pdf.left(600)));
        QVERIFY(pdf.contains(QStringLiteral("FizjoterapiaiMotoryka")));
        QVERIFY(pdf.contains(QStringLiteral("Chódspontaniczny")));
        QVERIFY(pdf.contains(QStringLiteral("Chódsztywny,braknaprzemiennościkończyngórnych")));
        QVERIFY(pdf.contains(QStringLiteral("Planowaniemotoryczne")));
        QVERIFY(pdf.contains(QStringLiteral("Dużetrudnościzodtworzeniemsekwencjiruchów")));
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
    PhysiotherapyJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_physiotherapy.moc"
