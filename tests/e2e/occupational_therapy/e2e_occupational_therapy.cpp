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

// The occupational therapy page in the real window: a praxis grade and a praxis note raise the
// motor coordination hypothesis, which the summary and the PDF show at moderate risk.
// KORVENA_E2E_SHOTS=<folder> also saves the page and an open compendium as images.
class OccupationalTherapyJourney : public QObject {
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

    void praxisIsRecordedOnItsPage()
    {
        QVERIFY(m_app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        QVERIFY(m_app.click(QStringLiteral("tab2")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("formPage2")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("formPage2"))->property("ready").toBool(), 10000);
        QVERIFY(m_app.find(QStringLiteral("clinicalEnvironmentSection")));
        shot(QStringLiteral("page2_folded"));
        QVERIFY(m_app.click(QStringLiteral("clinicalPraxisSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("choice_praxisScale")));
        QVERIFY(m_app.choose(QStringLiteral("choice_praxisScale"), 3));
        QTRY_COMPARE(form()->value(QStringLiteral("praxisScale")).toString(), QStringLiteral("3"));
        QCOMPARE(m_app.find(QStringLiteral("choice_praxisScale"))->property("shownText").toString(),
            QStringLiteral("3 - Dyspraksja motoryczna: trudności z planowaniem i naśladowaniem sekwencji"));

        const QString note = QStringLiteral("Gubi kolejność kroków na torze przeszkód");
        typeText(QStringLiteral("speech_praxisController"), note);
        QTRY_COMPARE(form()->value(QStringLiteral("praxisController")).toString(), note);
        // The body stays open while the page holds values.
        QVERIFY(m_app.find(QStringLiteral("choice_praxisScale")));

        QVERIFY(m_app.click(QStringLiteral("clinicalProcessSkillsSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("slider_processFrustrationTolerance")));
        QVERIFY(m_app.click(QStringLiteral("clinicalAdlIadlSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("choice_adlScale")));
        QVERIFY(m_app.click(QStringLiteral("check_envAdaptations_Gryzaki terapeutyczne")));
        QTRY_VERIFY(form()
                        ->value(QStringLiteral("envAdaptations"))
                        .toMap()
                        .value(QStringLiteral("Gryzaki terapeutyczne"))
                        .toBool());
        auto *page = qobject_cast<QQuickItem *>(m_app.find(QStringLiteral("formPage2")));
        QVERIFY(page);
        page->setProperty("contentY", 0);
        shot(QStringLiteral("page2_open"));
        if (!qEnvironmentVariableIsEmpty("KORVENA_E2E_SHOTS")) {
            auto *content = page->property("contentItem").value<QQuickItem *>();
            for (const char *name : { "clinicalProcessSkillsSection", "clinicalTactileHandSection",
                     "clinicalEnvironmentSection" }) {
                QQuickItem *section = m_app.find(QString::fromLatin1(name));
                page->setProperty("contentY", section->mapToItem(content, QPointF(0, 0)).y() - 20);
                shot(QString::fromLatin1(name));
            }
            page->setProperty("contentY", 0);
        }
    }

    void compendiumLeavesThePageAsItWas()
    {
        auto *page = m_app.find(QStringLiteral("formPage2"));
        QVERIFY(m_app.click(QStringLiteral("compendiumButton")));
        const qreal scrolled = page->property("contentY").toReal();
        const QString before = form()->serializeJson();
        QTRY_VERIFY(m_app.find(QStringLiteral("compendiumPanel")));
        QTRY_COMPARE(m_app.find(QStringLiteral("compendiumTitle"))->property("text").toString(),
            QStringLiteral("Czynności Dnia Codziennego (ADL / IADL)"));
        shot(QStringLiteral("compendium_open"));
        QVERIFY(m_app.click(QStringLiteral("compendiumCloseButton")));
        QTRY_VERIFY(!m_app.find(QStringLiteral("compendiumPanel")));
        QCOMPARE(form()->serializeJson(), before);
        QCOMPARE(page->property("contentY").toReal(), scrolled);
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

        bool found = false;
        for (const QVariant &h : summary()->hypotheses()) {
            const QVariantMap map = h.toMap();
            if (map.value(QStringLiteral("conditionName")).toString() == kCoordination) {
                found = true;
                QCOMPARE(map.value(QStringLiteral("riskLevel")).toString(), QStringLiteral("moderate"));
            }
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
    QQuickStyle::setStyle(QStringLiteral("Material"));
    OccupationalTherapyJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_occupational_therapy.moc"
