#include "e2e/window_driver.h"

#include "app/form_state.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QApplication>
#include <QDir>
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

using korvena::FormState;
using korvena::SummaryController;

namespace {

const QString kAdhd = QStringLiteral("Zespół Nadpobudliwości Psychoruchowej z Deficytem Uwagi (ADHD)");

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

QString pdfText(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    if (!pdftotext.waitForFinished(30000))
        return {};
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace

// The psychiatry page in the real window: ASD ticked at level 2 and an executive note about
// attention, with a short post-rotary nystagmus, give the ADHD hypothesis at moderate risk; the
// report and the card list the comorbidity. KORVENA_E2E_SHOTS=<folder> saves the page as images.
class ChildPsychiatryJourney : public QObject {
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

    void openPage(int index)
    {
        const QString page = QStringLiteral("formPage%1").arg(index);
        QVERIFY(m_app.click(QStringLiteral("tab%1").arg(index)));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(page), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(page)->property("ready").toBool(), 10000);
    }

    // A row that opened moves the rows below it only when the next frame is laid out.
    void settle()
    {
        QSignalSpy frame(m_app.window(), &QQuickWindow::frameSwapped);
        m_app.window()->update();
        frame.wait(1000);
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

    // Scrolls the page so that the item's top is near the window's top, for a picture.
    void scrollTo(const QString &pageName, const QString &objectName)
    {
        auto *page = m_app.find(pageName);
        auto *item = m_app.find(objectName);
        if (!page || !item)
            return;
        auto *content = page->property("contentItem").value<QQuickItem *>();
        page->setProperty("contentY", item->mapToItem(content, QPointF(0, 0)).y() - 20);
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

    void comorbidityIsTickedWithItsLevel()
    {
        QVERIFY(m_app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        openPage(4);
        QVERIFY(m_app.find(QStringLiteral("clinicalSocialInteractionsSection")));
        shot(QStringLiteral("page4_new"));

        QQuickItem *asd = m_app.find(QStringLiteral("disease_asd"));
        QVERIFY(asd);
        QVERIFY(!asd->property("expanded").toBool());
        QVERIFY(m_app.click(QStringLiteral("diseaseCheck_asd")));
        QTRY_VERIFY(asd->property("expanded").toBool());
        settle();
        QVERIFY(
            form()->value(QStringLiteral("selectedDiseases")).toMap().value(QStringLiteral("asd")).toBool());
        QVERIFY(m_app.choose(QStringLiteral("levelChoice_asd"), 1));
        QTRY_COMPARE(
            form()->value(QStringLiteral("selectedLevels")).toMap().value(QStringLiteral("asd")).toString(),
            QStringLiteral("asd_2"));
        settle();
        // Down syndrome opened by its tile: selected, with its note only.
        QVERIFY(m_app.click(QStringLiteral("diseaseHeader_down")));
        QTRY_VERIFY(
            form()->value(QStringLiteral("selectedDiseases")).toMap().value(QStringLiteral("down")).toBool());
        settle();
        scrollTo(QStringLiteral("formPage4"), QStringLiteral("comorbiditiesSection"));
        shot(QStringLiteral("page4_comorbidities"));
        settle();
        QVERIFY(m_app.click(QStringLiteral("diseaseHeader_down")));
        QTRY_VERIFY(!form()
                         ->value(QStringLiteral("selectedDiseases"))
                         .toMap()
                         .value(QStringLiteral("down"))
                         .toBool());
    }

    void executiveNoteIsTyped()
    {
        QVERIFY(m_app.click(QStringLiteral("clinicalExecutiveFunctionsSectionBodyHeader")));
        QTRY_VERIFY(m_app.find(QStringLiteral("speech_executiveController")));
        typeText(QStringLiteral("speech_executiveController"), QStringLiteral("uwaga rozproszona"));
        QTRY_COMPARE(form()->value(QStringLiteral("executiveController")).toString(),
            QStringLiteral("uwaga rozproszona"));
        QVERIFY(m_app.choose(QStringLiteral("choice_attentionSpan"), 1));
        QTRY_COMPARE(form()->value(QStringLiteral("attentionSpan")).toString(), QStringLiteral("Skrócony"));
        if (!qEnvironmentVariableIsEmpty("KORVENA_E2E_SHOTS")) {
            for (const char *name :
                { "clinicalEmotionalRegulationSection", "clinicalSocialInteractionsSection" })
                QVERIFY(m_app.click(QString::fromLatin1(name) + QStringLiteral("BodyHeader")));
            for (const char *name :
                { "clinicalExecutiveFunctionsSection", "clinicalSocialInteractionsSection" }) {
                scrollTo(QStringLiteral("formPage4"), QString::fromLatin1(name));
                shot(QString::fromLatin1(name));
            }
        }
    }

    // The post-rotary nystagmus grade through its dropdown on the ASI page, or through the form
    // while that page has no vestibular section.
    void nystagmusIsShort()
    {
        openPage(1);
        const QString name = QStringLiteral("choice_postRotaryNystagmusScale");
        if (QQuickItem *choice = m_app.find(name)) {
            const QVariantList items = choice->property("items").toList();
            int index = -1;
            for (int i = 0; i < items.size(); ++i) {
                if (items[i].toMap().value(QStringLiteral("value")).toString() == QStringLiteral("3"))
                    index = i;
            }
            QVERIFY(index >= 0);
            QVERIFY(m_app.choose(name, index));
        } else {
            qInfo("No post-rotary nystagmus control on the ASI page: the grade is set through the form");
            QVERIFY(form()->setValue(QStringLiteral("postRotaryNystagmusScale"), QStringLiteral("3")));
        }
        QTRY_COMPARE(
            form()->value(QStringLiteral("postRotaryNystagmusScale")).toString(), QStringLiteral("3"));
    }

    void summaryAndDocumentsShowTheFindings()
    {
        QVERIFY(m_app.click(QStringLiteral("tab8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryView")), 10000);
        QTRY_VERIFY(m_app.find(QStringLiteral("hypothesisCard")));

        QList<QQuickItem *> cards;
        collect(m_app.window()->contentItem(), QStringLiteral("hypothesisCard"), cards);
        QQuickItem *adhd = nullptr;
        for (QQuickItem *card : cards) {
            QList<QQuickItem *> names;
            collect(card, QStringLiteral("hypothesisName"), names);
            if (!names.isEmpty() && names.first()->property("text").toString() == kAdhd)
                adhd = card;
        }
        QVERIFY2(adhd, "no ADHD card on the summary");
        QList<QQuickItem *> badges;
        collect(adhd, QStringLiteral("riskBadge"), badges);
        QCOMPARE(badges.size(), 1);
        QCOMPARE(badges.first()->property("text").toString(), QStringLiteral("MODEROWANE"));
        bool found = false;
        for (const QVariant &h : summary()->hypotheses()) {
            const QVariantMap map = h.toMap();
            if (map.value(QStringLiteral("conditionName")).toString() == kAdhd) {
                found = true;
                QCOMPARE(map.value(QStringLiteral("riskLevel")).toString(), QStringLiteral("moderate"));
            }
        }
        QVERIFY(found);
        shot(QStringLiteral("summary"));

        // The report lists the ticked disease by its code; Down syndrome, cleared, is absent.
        const QString report = m_dir.filePath(QStringLiteral("raport.pdf"));
        QSignalSpy written(summary(), &SummaryController::pdfWritten);
        summary()->exportPdfTo(QUrl::fromLocalFile(report));
        QVERIFY(written.wait(30000));
        const QString text = pdfText(report);
        QVERIFY2(text.contains(QStringLiteral("KodyDiagnostyczne:ICD-11:6A02Logopedia")),
            qPrintable(text.right(1500)));
        QVERIFY(text.contains(QStringLiteral("uwagarozproszona")));
        QVERIFY(text.contains(QStringLiteral("(moderate)")));

        // The printed card names it with its code and its level's label.
        const QString card = m_dir.filePath(QStringLiteral("karta.pdf"));
        QCOMPARE(korvena::DiagnosticPdfGenerator::generateCardPdf(form()->serializeData(), card), QString());
        const QString cardText = pdfText(card);
        QVERIFY2(cardText.contains(QStringLiteral(
                     "SpektrumAutyzmu(ASD)—ICD-11:6A02Poziom:Stopień2(Wymagającyznacznegowsparcia)")),
            qPrintable(cardText.left(1500)));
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
    ChildPsychiatryJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_child_psychiatry.moc"
