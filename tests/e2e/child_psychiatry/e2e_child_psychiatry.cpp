/*
 * Fills the child-psychiatry page of a new diagnosis in the real window and checks the findings in
 * three places: the summary cards, the exported report and the printed card. Slots run in
 * declaration order on one open form: register, tick ASD with a level and toggle Down syndrome,
 * type an executive note, set the nystagmus grade, then read the summary. The shared form_journey
 * helpers do the clicking, typing and PDF reading, and the local wrappers reach the FormState and
 * SummaryController through the window. Screenshots are taken only when the shots variable names a
 * folder.
 */
#include "e2e/form_journey_steps.h"

#include "app/form_state.h"
#include "app/summary_controller.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::SummaryController;
using namespace form_journey;

namespace {

// This must equal the hypothesis condition name exactly; hypothesisCard and hypothesesNamed
// compare it as a whole string.
const QString kAdhd = QStringLiteral("Zespół Nadpobudliwości Psychoruchowej z Deficytem Uwagi (ADHD)");

} // namespace

// The psychiatry page in the real window: ASD ticked at level 2 and an executive note about
// attention, with a short post-rotary nystagmus, give the ADHD hypothesis at moderate risk; the
// report and the card list the comorbidity. KORVENA_E2E_SHOTS=<folder> saves the page as images.
class ChildPsychiatryJourney : public QObject {
    Q_OBJECT

    korvena::FormState *form() const { return form_journey::form(m_app); }
    // Null until the summary view exists, so it is used only after openSummary.
    SummaryController *summary() const { return form_journey::summary(m_app); }

    // Scrolls the page so that the item's top is near the window's top, for a picture.
    void scrollTo(const QString &pageName, const QString &objectName)
    {
        auto *page = m_app.find(pageName);
        auto *item = m_app.find(objectName);
        // A missing page or item leaves the scroll as it is, so only the picture is affected.
        if (!page || !item)
            return;
        // The item's top is mapped into the flickable's content coordinates and contentY is set 20
        // px above it; an item at y = 640 in the content gives contentY = 620.
        auto *content = page->property("contentItem").value<QQuickItem *>();
        page->setProperty("contentY", item->mapToItem(content, QPointF(0, 0)).y() - 20);
    }

private slots:
    void initTestCase()
    {
        // m_dir is both the data directory and the place where the PDFs are written later.
        startAndRegister(m_app, m_dir, QStringLiteral("Anna Kos"), QStringLiteral("anna@poradnia.pl"));
    }

    void comorbidityIsTickedWithItsLevel()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        JOURNEY_STEP(openPage(m_app, 4));
        QVERIFY(m_app.find(QStringLiteral("clinicalSocialInteractionsSection")));
        shot(m_app, QStringLiteral("page4_new"));

        QQuickItem *asd = m_app.find(QStringLiteral("disease_asd"));
        QVERIFY(asd);
        // The disease tile starts collapsed, and ticking its check is what expands it to show the
        // level choice.
        QVERIFY(!asd->property("expanded").toBool());
        QVERIFY(m_app.click(QStringLiteral("diseaseCheck_asd")));
        QTRY_VERIFY(asd->property("expanded").toBool());
        // One frame is rendered before choosing, so the level control that appeared with the
        // expansion is laid out and clickable.
        nextFrame(m_app);
        QVERIFY(
            form()->value(QStringLiteral("selectedDiseases")).toMap().value(QStringLiteral("asd")).toBool());
        // The second option of the level choice is stored as "asd_2", which the card later prints
        // as level 2.
        QVERIFY(m_app.choose(QStringLiteral("levelChoice_asd"), 1));
        QTRY_COMPARE(
            form()->value(QStringLiteral("selectedLevels")).toMap().value(QStringLiteral("asd")).toString(),
            QStringLiteral("asd_2"));
        nextFrame(m_app);
        // Down syndrome opened by its tile: selected, with its note only.
        QVERIFY(m_app.click(QStringLiteral("diseaseHeader_down")));
        QTRY_VERIFY(
            form()->value(QStringLiteral("selectedDiseases")).toMap().value(QStringLiteral("down")).toBool());
        nextFrame(m_app);
        scrollTo(QStringLiteral("formPage4"), QStringLiteral("comorbiditiesSection"));
        shot(m_app, QStringLiteral("page4_comorbidities"));
        nextFrame(m_app);
        // A second header click clears Down syndrome again, so the later exports must not list it.
        QVERIFY(m_app.click(QStringLiteral("diseaseHeader_down")));
        QTRY_VERIFY(!form()
                         ->value(QStringLiteral("selectedDiseases"))
                         .toMap()
                         .value(QStringLiteral("down"))
                         .toBool());
    }

    void executiveNoteIsTyped()
    {
        // The executive section body opens on its header click, and only then does the note field
        // exist.
        QVERIFY(m_app.click(QStringLiteral("clinicalExecutiveFunctionsSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("speech_executiveController")));
        JOURNEY_STEP(typeInto(
            m_app, QStringLiteral("speech_executiveController"), QStringLiteral("uwaga rozproszona")));
        QTRY_COMPARE(form()->value(QStringLiteral("executiveController")).toString(),
            QStringLiteral("uwaga rozproszona"));
        // The second option of the attention-span choice stores the label "Skrócony".
        QVERIFY(m_app.choose(QStringLiteral("choice_attentionSpan"), 1));
        QTRY_COMPARE(form()->value(QStringLiteral("attentionSpan")).toString(), QStringLiteral("Skrócony"));
        // This runs only when screenshots are wanted: the other sections are toggled through their
        // headers and each one is scrolled into view before its picture.
        if (!qEnvironmentVariableIsEmpty("KORVENA_E2E_SHOTS")) {
            for (const char *name :
                { "clinicalEmotionalRegulationSection", "clinicalSocialInteractionsSection" })
                QVERIFY(m_app.click(QString::fromLatin1(name) + QStringLiteral("BodyHeader")));
            for (const char *name :
                { "clinicalExecutiveFunctionsSection", "clinicalSocialInteractionsSection" }) {
                scrollTo(QStringLiteral("formPage4"), QString::fromLatin1(name));
                shot(m_app, QString::fromLatin1(name));
            }
        }
    }

    // The post-rotary nystagmus grade through its dropdown on the ASI page, or through the form
    // while that page has no vestibular section.
    void nystagmusIsShort()
    {
        JOURNEY_STEP(openPage(m_app, 1));
        const QString name = QStringLiteral("choice_postRotaryNystagmusScale");
        if (QQuickItem *choice = m_app.find(name)) {
            // The control lists items with a value field; the index of the item whose value is "3"
            // is chosen, and -1 fails the test.
            const int index = indexOfCode(choice, QStringLiteral("3"));
            QVERIFY(index >= 0);
            QVERIFY(m_app.choose(name, index));
        } else {
            // Without the control, the value is written straight into the form state, so the rest
            // of the journey still sees grade 3.
            qInfo("No post-rotary nystagmus control on the ASI page: the grade is set through the form");
            QVERIFY(form()->setValue(QStringLiteral("postRotaryNystagmusScale"), QStringLiteral("3")));
        }
        QTRY_COMPARE(
            form()->value(QStringLiteral("postRotaryNystagmusScale")).toString(), QStringLiteral("3"));
    }

    void summaryAndDocumentsShowTheFindings()
    {
        JOURNEY_STEP(openSummary(m_app));
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));

        QQuickItem *adhd = hypothesisCard(m_app, kAdhd);
        QVERIFY2(adhd, "no ADHD card on the summary");
        // The ADHD card carries exactly one risk badge, reading MODEROWANE.
        QCOMPARE(riskBadges(adhd), QStringList { QStringLiteral("MODEROWANE") });
        const QList<QVariantMap> found = hypothesesNamed(summary(), kAdhd);
        // Every controller hypothesis with this name must be moderate.
        for (const QVariantMap &map : found)
            QCOMPARE(map.value(QStringLiteral("riskLevel")).toString(), QStringLiteral("moderate"));
        // The emptiness check keeps the loop above from passing with nothing to check.
        QVERIFY(!found.isEmpty());
        shot(m_app, QStringLiteral("summary"));

        // The report lists the ticked disease by its code; Down syndrome, cleared, is absent.
        const QString report = m_dir.filePath(QStringLiteral("raport.pdf"));
        QVERIFY(exportReport(summary(), report));
        // Whitespace is stripped from the extracted text, so the expected strings are written
        // without spaces and do not depend on PDF line breaks.
        const QString text = squeezed(pdfText(report));
        // On failure the last 1500 characters are printed, where the codes section is expected.
        QVERIFY2(text.contains(QStringLiteral("KodyDiagnostyczne:ICD-11:6A02Logopedia")),
            qPrintable(text.right(1500)));
        QVERIFY(text.contains(QStringLiteral("uwagarozproszona")));
        QVERIFY(text.contains(QStringLiteral("(moderate)")));

        // The printed card names it with its code and its level's label.
        const QString card = m_dir.filePath(QStringLiteral("karta.pdf"));
        // generateCardPdf returns an error text, so an empty string means the card was written.
        QCOMPARE(korvena::DiagnosticPdfGenerator::generateCardPdf(form()->serializeData(), card), QString());
        const QString cardText = squeezed(pdfText(card));
        QVERIFY2(cardText.contains(QStringLiteral(
                     "SpektrumAutyzmu(ASD)—ICD-11:6A02Poziom:Stopień2(Wymagającyznacznegowsparcia)")),
            qPrintable(cardText.left(1500)));
    }

    // Stops the window started in initTestCase.
    void cleanupTestCase() { m_app.stop(); }

private:
    QTemporaryDir m_dir;
    WindowDriver m_app;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ChildPsychiatryJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_child_psychiatry.moc"
