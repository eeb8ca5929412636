/*
 * Drives the real window through a whole backup and restore. Qt Test runs the private slots in the
 * order they are declared, so each test starts where the previous one left the window and the
 * database. initTestCase points the data directory at one temporary folder, replaces the restarter
 * with a flag, starts the window and registers. The later slots then save a diagnosis, back it up
 * into a second temporary folder, delete it, try a wrong passphrase and restore with the right
 * one. m_saved carries the saved row to the final comparison, and the helpers find items by
 * objectName through the WindowDriver and read their QML properties.
 */
#include "e2e/window_driver.h"

#include "app/backup_controller.h"
#include "app/form_state.h"
#include "app/notifier.h"
#include "core/backup/backup_service.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using korvena::BackupController;
using korvena::DatabaseHelper;
using korvena::FormState;

namespace {

// Registration in initTestCase and signIn after the restart type the same pair, so the sign-in
// after the restore uses the account made at the start.
constexpr char kEmail[] = "maria@poradnia.pl";
constexpr char kPassword[] = "haslo123";
// The passphrase mixes Polish letters and a dash, so it is exercised both as typed event text and
// as the UTF-8 bytes handed to verifyBackup.
const QString kBackupPassphrase = QStringLiteral("Kopia grudniowa – żółw 7");

} // namespace

// A backup made and restored in the window: saved, backed up from the header menu, deleted, brought
// back from the file after the program starts again; a wrong passphrase changes nothing.
class BackupJourney : public QObject {
    Q_OBJECT

    QList<korvena::PatientRow> rows() const { return DatabaseHelper::instance().getAllPatientsSync().value; }
    // The backup file sits in m_files, not in the data directory, so it never shows up in the
    // before-and-after listing of dataDir in the wrong-passphrase test.
    QString backupFile() const { return m_files.filePath(QStringLiteral("grudzien.kopia")); }
    QString dataDir() const { return m_data.path(); }

    // Reads a dialog exposed as a property of the home page; null when the home page is not shown
    // or the property holds no object.
    QObject *homeDialog(const char *name) const
    {
        QQuickItem *home = m_app.find(QStringLiteral("homePage"));
        return home ? home->property(name).value<QObject *>() : nullptr;
    }

    // Empty string when the item is absent, so a comparison against expected text fails instead of
    // dereferencing null.
    QString text(const QString &objectName) const
    {
        QQuickItem *item = m_app.find(objectName);
        return item ? item->property("text").toString() : QString();
    }

    // Types over the field's text as a user does; Polish letters go as the event's text.
    bool typeInto(const QString &objectName, const QString &text)
    {
        return m_app.typeText(m_app.find(objectName), text);
    }

    // Null whenever the diagnostic form page is closed; it is called only between opening the
    // editor and saving.
    FormState *form() const
    {
        QQuickItem *page = m_app.find(QStringLiteral("diagnosticFormPage"));
        return page ? page->property("form").value<FormState *>() : nullptr;
    }

    // Used only after the restart. It waits up to 10 s for the login page, then allows up to 20 s
    // for the sign-in to reach the home page.
    void signIn()
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("loginPage"), 10000);
        QVERIFY(typeInto(QStringLiteral("emailField"), QString::fromLatin1(kEmail)));
        QVERIFY(typeInto(QStringLiteral("passwordField"), QString::fromLatin1(kPassword)));
        QVERIFY(m_app.click(QStringLiteral("submitButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 20000);
    }

    // The header menu's item; its file dialog opens, and the test answers it as the dialog's accept
    // would, with a file of its own choosing.
    void chooseFromHeaderMenu(const QString &item, const char *dialogName, const QString &fileDialogName)
    {
        QVERIFY(m_app.click(QStringLiteral("homeMenuButton")));
        // The menu item is created only after the menu opens, so the click waits for it to exist.
        QTRY_VERIFY(m_app.find(item));
        QVERIFY(m_app.click(item));
        QObject *dialog = homeDialog(dialogName);
        QVERIFY(dialog);
        QObject *files = dialog->findChild<QObject *>(fileDialogName);
        QVERIFY(files);
        QTRY_VERIFY(files->property("visible").toBool());
        // The file dialog is closed without a choice, and the wait for it to hide comes before
        // ask, so the backup or restore dialog is the one left open.
        QMetaObject::invokeMethod(files, "reject");
        QTRY_VERIFY(!files->property("visible").toBool());
        QMetaObject::invokeMethod(dialog, "ask", Q_ARG(QVariant, QUrl::fromLocalFile(backupFile())));
        // The step ends only once the backup or restore dialog itself reports opened; the callers
        // then type into its fields.
        QTRY_VERIFY(dialog->property("opened").toBool());
    }

private slots:
    void initTestCase()
    {
        // Qt's test mode sends QStandardPaths lookups to test locations, so settings stay out of
        // the user's real profile.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_data.isValid() && m_files.isValid());
        // This must precede m_app.start() so the database is created inside the temporary folder.
        korvena::AppConfig::setDataDirectory(m_data.path());
        // The window asks to start again; here that is a new start inside this process.
        BackupController::setRestarter([this] { m_restartAsked = true; });
        // start() reports failure as a message, so an empty string means the window came up.
        QCOMPARE(m_app.start(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("loginPage"), 10000);
        // The mode button turns the login page into registration; fullNameField exists only in
        // that mode, hence the wait.
        QVERIFY(m_app.click(QStringLiteral("modeButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("fullNameField")));
        QVERIFY(m_app.type(QStringLiteral("fullNameField"), QStringLiteral("Maria Lis")));
        QVERIFY(m_app.type(QStringLiteral("emailField"), QString::fromLatin1(kEmail)));
        QVERIFY(m_app.type(QStringLiteral("passwordField"), QString::fromLatin1(kPassword)));
        QVERIFY(m_app.click(QStringLiteral("submitButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 20000);
    }

    void aDiagnosisIsSaved()
    {
        QVERIFY(m_app.click(QStringLiteral("newDiagnosisButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        QVERIFY(typeInto(QStringLiteral("nameField"), QStringLiteral("Zośka Wróbel")));
        // Typed text reaches FormState asynchronously, so the value is polled until the name
        // arrives.
        QTRY_COMPARE(form()->value(QStringLiteral("name")).toString(), QStringLiteral("Zośka Wróbel"));
        // Fields from other pages are written straight into the form state; the restore test later
        // checks that both survive the round trip.
        form()->setValue(QStringLiteral("motorDev"), QStringLiteral("Siadanie w 8. msc"));
        form()->setValue(QStringLiteral("tactileDefensivenessScale"), QStringLiteral("2"));
        QVERIFY(m_app.click(QStringLiteral("tab8")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("summaryPage")), 10000);
        // Saving waits for the summary's ready flag, so the save button acts on a fully built
        // page.
        QTRY_VERIFY_WITH_TIMEOUT(
            m_app.find(QStringLiteral("summaryPage"))->property("ready").toBool(), 10000);
        QVERIFY(m_app.click(QStringLiteral("saveButton")));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.gatePage(), QStringLiteral("homePage"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("entryName")), QStringLiteral("Zośka Wróbel"), 10000);
        QCOMPARE(rows().size(), 1);
        // Taken only after exactly one row is confirmed; its id and dataJson are the reference for
        // the restored row.
        m_saved = rows().first();
    }

    void aBackupIsMadeFromTheHeaderMenu()
    {
        chooseFromHeaderMenu(
            QStringLiteral("backupItem"), "backupDialog", QStringLiteral("backupFileDialog"));
        // The helper returns nothing, so the dialog is fetched again to watch its visibility after
        // the backup.
        QObject *dialog = homeDialog("backupDialog");

        // Two different passphrases: said so, and nothing can start.
        QVERIFY(typeInto(QStringLiteral("backupPassphrase"), kBackupPassphrase));
        QVERIFY(typeInto(QStringLiteral("backupPassphraseAgain"), QStringLiteral("inne")));
        QTRY_VERIFY(m_app.find(QStringLiteral("backupMismatch")));
        // With the mismatch shown, the confirm button must be disabled, so no backup can start.
        QVERIFY(!m_app.find(QStringLiteral("dialogConfirmButton"))->isEnabled());

        // typeInto types over the field's text, so "inne" is replaced by the matching passphrase
        // and the mismatch notice must disappear.
        QVERIFY(typeInto(QStringLiteral("backupPassphraseAgain"), kBackupPassphrase));
        QTRY_VERIFY(!m_app.find(QStringLiteral("backupMismatch")));
        QVERIFY(m_app.click(QStringLiteral("dialogConfirmButton")));
        // The derivation alone takes a while: the bar is there while the worker runs.
        QTRY_VERIFY(m_app.find(QStringLiteral("backupProgress")));
        // The notice counts the diagnoses written, here the single saved one; 30 s allows for the
        // slow key derivation.
        QTRY_COMPARE_WITH_TIMEOUT(Notifier::instance()->text(),
            QStringLiteral("Kopia zapasowa została zapisana (1 diagnoza)."), 30000);
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(QFileInfo(backupFile()).size() > 0);
        // The file is checked outside the window with the same passphrase as UTF-8 bytes, proving
        // it is readable and holds one diagnosis.
        const korvena::backup::Result verified
            = korvena::backup::verifyBackup(backupFile(), kBackupPassphrase.toUtf8());
        QVERIFY2(verified.ok(), qPrintable(verified.error));
        QCOMPARE(verified.summary.diagnoses, 1);
    }

    void theDiagnosisIsDeleted()
    {
        QVERIFY(m_app.click(QStringLiteral("deleteButton")));
        QTRY_VERIFY(m_app.find(QStringLiteral("deleteConfirmButton")));
        QVERIFY(m_app.click(QStringLiteral("deleteConfirmButton")));
        // The list empties only after the database delete completes, so the row count is polled
        // for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(rows().size(), 0, 10000);
        QTRY_VERIFY(m_app.find(QStringLiteral("emptyState")));
        // Its modal overlay takes clicks until it has faded out.
        QObject *confirm
            = m_app.find(QStringLiteral("homePage"))->findChild<QObject *>(QStringLiteral("deleteDialog"));
        QVERIFY(confirm);
        // The next test clicks the header menu, which the fading overlay would otherwise swallow.
        QTRY_VERIFY(!confirm->property("visible").toBool());
    }

    void aWrongPassphraseIsSaidAndChangesNothing()
    {
        // The data directory listing is snapshotted here and compared at the end: a failed restore
        // must leave no staged file or renamed folder behind.
        const QStringList before = QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        chooseFromHeaderMenu(
            QStringLiteral("restoreItem"), "restoreDialog", QStringLiteral("restoreFileDialog"));
        QObject *dialog = homeDialog("restoreDialog");
        QVERIFY(typeInto(QStringLiteral("restorePassphrase"), QStringLiteral("złe hasło")));
        QVERIFY(m_app.click(QStringLiteral("dialogConfirmButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("restoreFailure")), 30000);
        QVERIFY2(text(QStringLiteral("restoreFailure")).contains(QStringLiteral("błędne hasło kopii")),
            qPrintable(text(QStringLiteral("restoreFailure"))));
        // The dialog stays open and not ready after the failure, and the next test types the right
        // passphrase into this same open dialog.
        QVERIFY(!dialog->property("ready").toBool());
        QVERIFY(dialog->property("opened").toBool());
        QVERIFY(!m_restartAsked);
        // Nothing may be staged, otherwise the next start would swap in the backup.
        QVERIFY(!korvena::backup::restorePending(dataDir()));
        QCOMPARE(QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(rows().size(), 0);
    }

    void theRightPassphraseRestoresAfterTheProgramStartsAgain()
    {
        // This is the restore dialog left open by the wrong-passphrase test; the right passphrase
        // is typed over the wrong one.
        QObject *dialog = homeDialog("restoreDialog");
        QVERIFY(typeInto(QStringLiteral("restorePassphrase"), kBackupPassphrase));
        QVERIFY(m_app.click(QStringLiteral("dialogConfirmButton")));
        // The ready flag rises once the file has been checked with the passphrase; 30 s covers the
        // key derivation.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("ready").toBool(), 30000);
        QVERIFY(!m_app.find(QStringLiteral("restoreFailure")));
        QVERIFY(text(QStringLiteral("restoreDialogText"))
                    .startsWith(QStringLiteral("Kopia została sprawdzona.")));
        // Checked and staged, but nothing is swapped while this window has the data open.
        QVERIFY(korvena::backup::restorePending(dataDir()));
        // The live database still holds no rows, because the swap waits for the next start.
        QCOMPARE(rows().size(), 0);

        // The same confirm button, once the dialog is ready, asks for the restart.
        QVERIFY(m_app.click(QStringLiteral("dialogConfirmButton"))); // "Uruchom ponownie"
        // The restarter installed in initTestCase only sets this flag, so the test stops and
        // starts the driver itself to stand in for the restart.
        QTRY_VERIFY(m_restartAsked);
        m_app.stop();
        QCOMPARE(m_app.start(), QString());
        // The staged restore is applied during start(), so nothing is pending afterwards.
        QVERIFY(!korvena::backup::restorePending(dataDir()));
        // The remembered sign-in went aside with the old set: the therapist signs in again.
        signIn();
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("entryName")), QStringLiteral("Zośka Wróbel"), 10000);
        const QList<korvena::PatientRow> restored = rows();
        QCOMPARE(restored.size(), 1);
        // The restored row keeps the id and the exact data JSON saved before the backup, not
        // merely an equal-looking row.
        QCOMPARE(restored.first().id, m_saved.id);
        QCOMPARE(restored.first().dataJson, m_saved.dataJson);

        // Opening the entry in the editor checks that the restored JSON loads back into the form
        // fields.
        QVERIFY(m_app.click(QStringLiteral("editButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(QStringLiteral("patientDataSection")), 10000);
        QCOMPARE(form()->value(QStringLiteral("name")).toString(), QStringLiteral("Zośka Wróbel"));
        QCOMPARE(form()->value(QStringLiteral("motorDev")).toString(), QStringLiteral("Siadanie w 8. msc"));
        QCOMPARE(form()->value(QStringLiteral("tactileDefensivenessScale")).toString(), QStringLiteral("2"));

        // The set from before the restore (with the diagnosis deleted) waits in a dated folder.
        const QStringList aside
            = QDir(dataDir()).entryList({ QStringLiteral("przed-przywroceniem-*") }, QDir::Dirs);
        // Exactly one folder is set aside, and it holds the previous database file.
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFileInfo::exists(QDir(dataDir()).filePath(aside.first() + QStringLiteral("/korvena.db"))));
    }

    void cleanupTestCase()
    {
        m_app.stop();
        // This clears the restarter, whose lambda captures this, so it cannot outlive the test
        // object.
        BackupController::setRestarter({});
    }

private:
    // The data directory given to AppConfig; the restore also puts the set-aside folder here.
    QTemporaryDir m_data;
    // Holds only the backup file, kept apart from the data directory.
    QTemporaryDir m_files;
    WindowDriver m_app;
    // Filled by aDiagnosisIsSaved and read by the final restore test.
    korvena::PatientRow m_saved;
    // Set only by the restarter lambda; the wrong-passphrase test requires it to stay false.
    bool m_restartAsked = false;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The style is set before the test object starts any window, so every page is built with
    // Material controls.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    BackupJourney test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_backup.moc"
