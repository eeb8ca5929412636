#include "e2e/window_driver.h"

#include "app/form_state.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::FormState;
using korvena::SummaryController;

namespace {

const QString kCoordination = QStringLiteral("Rozwojowe Zaburzenie Koordynacji (DCD / Dyspraksja)");

void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName() == name && item->isVisible())
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, out);
}

QQuickItem *textInputIn(QQuickItem *item)
{
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = textInputIn(child))
            return found;
    }
    return nullptr;
}

} // namespace

// The physiotherapy page in the real window: a gait note without alternation and a motor planning
// note with difficulties raise the motor coordination hypothesis, which the summary and the PDF
// show at moderate risk. KORVENA_E2E_SHOTS=<folder> also saves the page's sections as images.
class PhysiotherapyJourney : public QObject {
    Q_OBJECT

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

    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("KORVENA_E2E_SHOTS");
        if (dir.isEmpty())
            return;
        QTest::qWait(400); // animations settle
        QDir().mkpath(dir);
        m_app.window()->grabWindow().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    const QString m_gait = QStringLiteral("Chód sztywny, brak naprzemienności kończyn górnych");
    const QString m_planning = QStringLiteral("Duże trudności z odtworzeniem sekwencji ruchów");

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
        QVERIFY(m_app.type(QStringLiteral("fullNameField"), QStringLiteral("Anna Kos")));
        QVERIFY(m_app.type(QStringLiteral("emailField"), QStringLiteral("anna@poradnia.pl")));
        QVERIFY(m_app.type(QStringLiteral("passwordField"), QStringLiteral("haslo123")));
        QVERIFY(m_app.click(QStringLiteral("submitButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 20000);
    }

    void gaitAndPlanningAreRecordedOnTheirPage()
    {
        QVERIFY(m_app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        QVERIFY(m_app.click(QStringLiteral("tab3")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("formPage3")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("formPage3"))->property("ready").toBool(), 10000);
        QVERIFY(m_app.find(QStringLiteral("clinicalBalanceObservationSection")));
        shot(QStringLiteral("page3_folded"));

        typeText(QStringLiteral("info_spontaneousGait"), m_gait);
        QTRY_COMPARE(form()->value(QStringLiteral("spontaneousGait")).toString(), m_gait);
        typeText(QStringLiteral("info_motorPlanning"), m_planning);
        QTRY_COMPARE(form()->value(QStringLiteral("motorPlanning")).toString(), m_planning);

        QVERIFY(m_app.click(QStringLiteral("clinicalRomSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("check_romContractures_Czworogłowy")));
        QVERIFY(m_app.click(QStringLiteral("check_romContractures_Czworogłowy")));
        QTRY_VERIFY(form()
                        ->value(QStringLiteral("romContractures"))
                        .toMap()
                        .value(QStringLiteral("Czworogłowy"))
                        .toBool());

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
                page->setProperty("contentY", section->mapToItem(content, QPointF(0, 0)).y() - 20);
                shot(QString::fromLatin1(name));
            }
            page->setProperty("contentY", 0);
            form()->setValue(QStringLiteral("painIntensityVas"), 0.0);
            form()->setValue(QStringLiteral("beightonScore"), 0.0);
        }
    }

    void summaryAndPdfShowModerateCoordination()
    {
        QVERIFY(m_app.click(QStringLiteral("tab8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryView")), 10000);
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));

        QList<QQuickItem *> cards;
        collect(m_app.window()->contentItem(), QStringLiteral("hypothesisCard"), cards);
        QQuickItem *coordination = nullptr;
        for (QQuickItem *card : cards) {
            QList<QQuickItem *> names;
            collect(card, QStringLiteral("hypothesisName"), names);
            if (!names.isEmpty() && names.first()->property("text").toString() == kCoordination)
                coordination = card;
        }
        QVERIFY2(coordination, "no motor coordination card on the summary");
        QList<QQuickItem *> badges;
        collect(coordination, QStringLiteral("riskBadge"), badges);
        QCOMPARE(badges.size(), 1);
        QCOMPARE(badges.first()->property("text").toString(), QStringLiteral("MODEROWANE"));
        shot(QStringLiteral("summary"));

        bool found = false;
        for (const QVariant &h : summary()->hypotheses()) {
            const QVariantMap map = h.toMap();
            if (map.value(QStringLiteral("conditionName")).toString() != kCoordination)
                continue;
            found = true;
            QCOMPARE(map.value(QStringLiteral("riskLevel")).toString(), QStringLiteral("moderate"));
            QCOMPARE(map.value(QStringLiteral("identifiedSymptoms")).toStringList(),
                QStringList({ QStringLiteral("Brak naprzemienności w chodzie"),
                    QStringLiteral("Trudności w planowaniu motorycznym") }));
        }
        QVERIFY(found);

        const QString path = m_dir.filePath(QStringLiteral("raport.pdf"));
        QSignalSpy written(summary(), &SummaryController::pdfWritten);
        summary()->exportPdfTo(QUrl::fromLocalFile(path));
        QVERIFY(written.wait(30000));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
        QVERIFY(pdftotext.waitForFinished(30000));
        QString pdf = QString::fromUtf8(pdftotext.readAllStandardOutput());
        pdf.remove(QRegularExpression(QStringLiteral("\\s")));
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
    QQuickStyle::setStyle(QStringLiteral("Material"));
    PhysiotherapyJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_physiotherapy.moc"
