/*
 * Drives the real application window against a shared PostgreSQL test server, while a separate
 * probe executable writes to the same database as a second computer would. Test slots run in
 * declaration order and share one WindowDriver, data folder, server and database URL. initTestCase
 * creates the database and points the environment at it before the window starts. The probe's
 * printed id feeds later deletes and updates. The last slot stops the server and starts it again,
 * so everything that follows it in this file depends on that restart succeeding.
 */
#include "e2e/form_journey_steps.h"
#include "e2e/window_driver.h"

#include "app/form_state.h"
#include "app/notifier.h"
#include "app/patient_list_model.h"
#include "app/summary_controller.h"
#include "core/database/db_helper.h"
#include "core/database/draft_store.h"
#include "support/pg_test_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML plugin into this executable so its QML types are registered
// before the window loads.
Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace form_journey;
using korvena::DatabaseHelper;
using korvena::PatientListModel;
using korvena::test::PgTestServer;

// The window on a PostgreSQL server that another program writes to as well: the list follows the
// other program's saves and deletions, a save over theirs asks first, and a server that goes away
// during a save loses nothing typed.
class ServerJourney : public QObject {
    Q_OBJECT

    // The other program's write; its output ("id stamp"), empty on failure.
    QStringList probe(const QStringList &arguments)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child process reads its database from this variable, so it opens the very database
        // the window uses.
        env.insert(QStringLiteral("KORVENA_DATABASE_URL"), m_url);
        p.setProcessEnvironment(env);
        // KORVENA_PROBE is a compile-time string holding the probe program's path.
        p.start(QStringLiteral(KORVENA_PROBE), arguments);
        // A timeout of 20 s or a non-zero exit both yield an empty list; every caller checks
        // isEmpty before using element 0.
        if (!p.waitForFinished(20000) || p.exitCode() != 0) {
            qWarning().noquote() << "probe:" << p.readAllStandardError();
            return {};
        }
        // Output such as "17 abc" becomes {"17", "abc"}, so element 0 is the row id that later
        // delete and update calls pass back.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    }

    // Null until the home page exists or has its model, so callers treat null as not ready yet.
    PatientListModel *list() const
    {
        QQuickItem *home = m_app.find(QStringLiteral("homePage"));
        return home ? home->property("patients").value<PatientListModel *>() : nullptr;
    }
    // Names in the model's row order; empty when there is no model.
    QStringList listed() const
    {
        QStringList names;
        if (PatientListModel *model = list()) {
            for (int i = 0; i < model->rowCount(); ++i)
                names << model->data(model->index(i), PatientListModel::NameRole).toString();
        }
        return names;
    }

    // Reads local drafts synchronously and matches the name anywhere in the draft's JSON text, not
    // a particular field.
    static bool draftNamed(const QString &name)
    {
        for (const auto &draft : korvena::DraftStore::listSync().value) {
            if (draft.dataJson.contains(name))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QString error;
        // One server process is shared; a failure leaves its reason in error for the message.
        m_server = PgTestServer::shared(&error);
        QVERIFY2(m_server, qPrintable(error));
        // A fresh database for this test keeps rows from other runs out of the list checks.
        m_url = m_server->createDatabase(QStringLiteral("e2e_window"), &error);
        QVERIFY2(!m_url.isEmpty(), qPrintable(error));
        // Must be set before startAndRegister so the window's DatabaseHelper connects to the
        // server; the next check confirms it did.
        qputenv("KORVENA_DATABASE_URL", m_url.toUtf8());
        JOURNEY_STEP(startAndRegister(
            m_app, m_data, QStringLiteral("Maria Lis"), QStringLiteral("maria@poradnia.pl")));
        QVERIFY(DatabaseHelper::instance().usesServer());
        // Waits for the first load to finish, so later list checks do not race an initial fetch.
        QTRY_VERIFY(list() && !list()->loading());
    }

    void theListFollowsTheOtherProgram()
    {
        // Only measures how long the list takes to follow the other program, for the log.
        QElapsedTimer shown;
        const QStringList saved = probe({ QStringLiteral("insert"), QStringLiteral("Helena Zdalna"),
            QStringLiteral(R"({"name":"Helena Zdalna"})") });
        QVERIFY(!saved.isEmpty());
        shown.start();
        // The window must show the other program's insert within 2 s without any user action.
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains(QStringLiteral("Helena Zdalna")), 2000);
        qInfo("new row listed after %lld ms", shown.elapsed());

        // saved[0] is the id printed by the insert.
        QVERIFY(!probe({ QStringLiteral("delete"), saved[0] }).isEmpty());
        shown.restart();
        QTRY_VERIFY_WITH_TIMEOUT(!listed().contains(QStringLiteral("Helena Zdalna")), 2000);
        qInfo("deleted row gone after %lld ms", shown.elapsed());
    }

    void aSaveOverTheirsAsksAndSavesAsNew()
    {
        const QStringList saved = probe({ QStringLiteral("insert"), QStringLiteral("Kuba Wspólny"),
            QStringLiteral(R"({"name":"Kuba Wspólny"})") });
        QVERIFY(!saved.isEmpty());
        // value(0) yields an empty string on an empty list, so the check keeps waiting instead of
        // failing on an index.
        QTRY_VERIFY_WITH_TIMEOUT(listed().value(0) == QStringLiteral("Kuba Wspólny"), 2000);
        JOURNEY_STEP(openEntry(m_app));
        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        QVERIFY(page);
        QObject *keeper = page->property("draftKeeper").value<QObject *>();
        // Waits for a non-empty baseStamp, so the other program's update below lands after the
        // form recorded what it opened.
        QTRY_VERIFY_WITH_TIMEOUT(!keeper->property("baseStamp").toString().isEmpty(), 5000);

        // The other computer saves the same diagnosis while this form is open.
        QVERIFY(!probe({ QStringLiteral("update"), saved[0], QStringLiteral("Kuba Wspólny"),
                           QStringLiteral(R"({"name":"Kuba Wspólny","clinicalConclusions":"Ich"})") })
                     .isEmpty());
        // A local edit made after the other program's save, so this save would overwrite theirs.
        form(m_app)->setValue(QStringLiteral("motorDev"), QStringLiteral("Chodzi od 11. msc"));
        JOURNEY_STEP(openSummary(m_app));
        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QObject *dialog = page->property("conflictDialog").value<QObject *>();
        // The save does not go through; the conflict dialog opens instead, within 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 10000);
        const QString question = dialog->property("text").toString();
        // The question names the therapist that the probe sets with setTherapist.
        QVERIFY2(question.startsWith(
                     QStringLiteral("Od otwarcia formularza tę diagnozę zapisał(a) Ewa z gabinetu 2 (")),
            qPrintable(question));
        shot(m_app, QStringLiteral("server_conflict_dialog"));

        // Choosing save-as-new keeps their row and writes this form as a second row.
        QVERIFY(m_app.click(QStringLiteral("conflictSaveAsNewButton")));
        JOURNEY_STEP(
            expectSavedToTheList(m_app, QStringLiteral("Zapisano zmiany jako nową diagnozę w bazie!")));
        const auto rows = storedRows();
        int kuba = 0;
        for (const auto &row : rows)
            kuba += row.name == QStringLiteral("Kuba Wspólny");
        // Two rows with this name: the other program's and the new copy.
        QCOMPARE(kuba, 2);
        // Their row keeps their "Ich" text and does not receive this form's edit.
        const auto theirs = DatabaseHelper::instance().getPatientSync(saved[0].toLongLong()).value;
        QVERIFY(theirs && theirs->dataJson.contains(QStringLiteral("Ich")));
        QVERIFY(!theirs->dataJson.contains(QStringLiteral("Chodzi od 11. msc")));
    }

    void aServerGoneDuringASaveKeepsTheForm()
    {
        JOURNEY_STEP(openNewDiagnosis(m_app));
        JOURNEY_STEP(typeInto(m_app, QStringLiteral("nameField"), QStringLiteral("Zosia Przerwa")));
        QTRY_COMPARE(form(m_app)->value(QStringLiteral("name")).toString(), QStringLiteral("Zosia Przerwa"));
        JOURNEY_STEP(openSummary(m_app));
        // Stopped after the summary is open, so only the save itself meets the missing server.
        m_server->stop();
        // The count before the save lets the wait below tell a new notification from an old one.
        const int before = Notifier::instance()->count();
        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QTRY_VERIFY_WITH_TIMEOUT(
            Notifier::instance()->count() > before && Notifier::instance()->error(), 20000);
        // The save has ended; the form stays on screen instead of leaving for the list.
        QTRY_VERIFY_WITH_TIMEOUT(summary(m_app) && !summary(m_app)->saving(), 20000);
        shot(m_app, QStringLiteral("server_lost_bar"));
        // Either message is accepted for a failed save with the server gone.
        QVERIFY2(Notifier::instance()->text().startsWith(QStringLiteral("Błąd zapisu: "))
                || Notifier::instance()->text().startsWith(QStringLiteral("Utracono połączenie")),
            qPrintable(Notifier::instance()->text()));
        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        QVERIFY(page);
        // The typed name is still held in the form after the failed save.
        QCOMPARE(form(m_app)->value(QStringLiteral("name")).toString(), QStringLiteral("Zosia Przerwa"));
        // The draft stays in the local file while the server is away.
        QObject *keeper = page->property("draftKeeper").value<QObject *>();
        // flush writes the draft now instead of on the keeper's own schedule.
        QMetaObject::invokeMethod(keeper, "flush");
        QTRY_VERIFY_WITH_TIMEOUT(draftNamed(QStringLiteral("Zosia Przerwa")), 10000);

        // start returns an empty string on success and the error text otherwise.
        QCOMPARE(m_server->start(), QString());
        // The connection-restored notice must arrive before the save is retried.
        QTRY_COMPARE_WITH_TIMEOUT(Notifier::instance()->text(), Notifier::connectionRestoredText(), 20000);
        JOURNEY_STEP(save(m_app, QStringLiteral("Zapisano nową diagnozę w bazie!")));
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains(QStringLiteral("Zosia Przerwa")), 5000);
        // A successful save removes the local draft that held the form.
        QVERIFY(!draftNamed(QStringLiteral("Zosia Przerwa")));
    }

    // Stops the window driver after the last slot.
    void cleanupTestCase() { m_app.stop(); }

private:
    WindowDriver m_app;
    // The window's data folder, filled in by startAndRegister.
    QTemporaryDir m_data;
    PgTestServer *m_server = nullptr;
    // The database URL that both the window and the probe use.
    QString m_url;
};

int main(int argc, char **argv)
{
    // The QApplication must exist before the QML style is set and any window is created.
    QApplication app(argc, argv);
    // The style is chosen before any QML loads, because it cannot change afterwards.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ServerJourney journey;
    // Runs the private slots in declaration order, so each slot starts from the state the one
    // before left.
    return QTest::qExec(&journey, argc, argv);
}

#include "e2e_server.moc"
