/*
 * Tests the summary controller that sits on a diagnosis form: it keeps the notebook fields, saves
 * the record to the database, resolves save conflicts and exports a PDF. Each fixture test gets
 * its own temporary data directory, so the database opens fresh there, and the controller is
 * attached to a form whose values it reads. A database save is started with zapiszWBazie and
 * always ends in a Notifier message, so tests wait for the Notifier count to grow rather than for
 * a fixed time. The PDF path runs pobierzPdf, then saveDialogRequested, then exportPdfTo, then
 * pdfWritten, and the written file is read back with pdftotext.
 */
#include "app/form_state.h"
#include "app/notifier.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/storage_events.h"
#include "core/record/record_json.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

namespace korvena {
namespace {

// label names the generated test instance, record is the input record and expected is the exact
// file name that must come out.
struct FileNameRow {
    const char *label;
    RecordJson record;
    QString expected;
};

class SuggestedFileName : public testing::TestWithParam<FileNameRow> { };

TEST_P(SuggestedFileName, ReplacesEverythingOutsideAsciiLettersAndDigits)
{
    EXPECT_EQ(suggestedPdfFileName(GetParam().record), GetParam().expected);
}

// Traced example: in "Łucja Żółć-Gęś" the letters Ł, Ż, ó, ł, ć, ę, ś, the space and the hyphen
// each become one underscore, giving "_ucja______G__". The emoji case gives two underscores, one
// per UTF-16 code unit. An empty name leaves nothing after "Diagnoza_", while a null or missing
// name falls back to "Pacjent".
INSTANTIATE_TEST_SUITE_P(Names, SuggestedFileName,
    testing::Values(FileNameRow { "plain", { { "name", "Jan Kowalski" } }, "Diagnoza_Jan_Kowalski.pdf" },
        FileNameRow { "polish", { { "name", "Łucja Żółć-Gęś" } }, "Diagnoza__ucja______G__.pdf" },
        FileNameRow { "digits", { { "name", "Ola2018" } }, "Diagnoza_Ola2018.pdf" },
        FileNameRow { "empty", { { "name", "" } }, "Diagnoza_.pdf" },
        FileNameRow { "null", { { "name", nullptr } }, "Diagnoza_Pacjent.pdf" },
        FileNameRow { "missing", RecordJson::object(), "Diagnoza_Pacjent.pdf" },
        FileNameRow { "outsideBasicPlane", { { "name", "A😀" } }, "Diagnoza_A__.pdf" }),
    [](const auto &info) { return std::string(info.param.label); });

// localPathOf takes either a QUrl or a string, and a file URL, a bare path URL and a plain path
// all give the same local path, with spaces and non-ASCII letters kept.
TEST(LocalPathOf, AcceptsUrlsWithAndWithoutSchemeAndPlainPaths)
{
    EXPECT_EQ(localPathOf(QUrl::fromLocalFile("/tmp/a b/Ż.pdf")), "/tmp/a b/Ż.pdf");
    EXPECT_EQ(localPathOf(QStringLiteral("file:///tmp/x.pdf")), "/tmp/x.pdf");
    EXPECT_EQ(localPathOf(QUrl(QStringLiteral("/tmp/y.pdf"))), "/tmp/y.pdf");
    EXPECT_EQ(localPathOf(QStringLiteral("/tmp/z z.pdf")), "/tmp/z z.pdf");
}

// A controller on a form, with a database and a PDF folder of its own.
class SummaryControllerTest : public testing::Test {
protected:
    // One QGuiApplication serves the whole process and is made only if none exists yet. argc and
    // argv are static because QGuiApplication keeps references to them after its constructor
    // returns.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "summary_controller_test";
        static char *argv[] = { name, nullptr };
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
        // Fonts are registered once here, before any test asks for a PDF.
        ASSERT_TRUE(DiagnosticPdfGenerator::registerFonts());
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Closing first makes the next database use open a new database under this test's
        // directory instead of the previous test's.
        DatabaseHelper::instance().close();
        AppConfig::setDataDirectory(dir.path());
        controller.setForm(&form);
    }

    void TearDown() override { DatabaseHelper::instance().close(); }

    // Returns true only if a message was posted, exactly one saved signal came and the saving flag
    // is cleared again. The spy is made before the save starts so that a quick save is not missed.
    bool waitSaved()
    {
        QSignalSpy spy(&controller, &SummaryController::saved);
        const int before = Notifier::instance()->count();
        controller.zapiszWBazie();
        return QTest::qWaitFor([&] { return Notifier::instance()->count() > before; }, 10000)
            && spy.count() == 1 && !controller.saving();
    }

    QList<PatientRow> rows() { return DatabaseHelper::instance().getAllPatientsSync().value; }

    QTemporaryDir dir;
    // form is declared before controller, so it is destroyed after it and still exists while the
    // controller holds the pointer that setForm gave it.
    FormState form;
    SummaryController controller;
};

TEST_F(SummaryControllerTest, NotebookStartsFromTheRecordAndSurvivesFormChanges)
{
    // therapeuticGoals is a number, so the controller shows it as empty text. Of the codes, only
    // F82 with a boolean value is kept, and G80 with a string value is dropped.
    RecordJson stored = { { "id", 7 }, { "name", "Ala" }, { "clinicalConclusions", "Wniosek" },
        { "therapeuticGoals", 12 }, { "selectedDiagnosticCodes", { { "F82", true }, { "G80", "tak" } } } };
    form.loadInitialData(stored);
    EXPECT_EQ(controller.clinicalConclusions(), "Wniosek");
    EXPECT_EQ(controller.therapeuticGoals(), ""); // not a text
    EXPECT_EQ(controller.selectedDiagnosticCodes(), (QVariantMap { { "F82", true } }));

    controller.setInterventionPlan("Plan");
    controller.setCodeSelected("F82", false);
    form.setValue("name", "Ala Nowak");
    // Lets the form change reach the controller, and then checks that a form edit does not reset
    // notebook text typed into the controller.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.interventionPlan(), "Plan");

    // The save record takes the current form values together with the notebook fields, but leaves
    // out the hypotheses.
    const RecordJson saved = controller.recordForSave();
    EXPECT_EQ(saved["name"], "Ala Nowak");
    EXPECT_EQ(saved["interventionPlan"], "Plan");
    EXPECT_EQ(saved["selectedDiagnosticCodes"], (RecordJson { { "F82", false } })); // unticked stays, false
    EXPECT_FALSE(saved.contains("diagnosticHypotheses"));
}

TEST_F(SummaryControllerTest, HypothesesFollowTheFormAndGoIntoThePdfRecordOnly)
{
    EXPECT_TRUE(controller.hypotheses().isEmpty());
    QSignalSpy spy(&controller, &SummaryController::hypothesesChanged);
    // A tactile defensiveness scale of 2 yields one hypothesis of low risk. The list is rebuilt
    // asynchronously, so the test waits for the signal.
    form.setValue("tactileDefensivenessScale", "2");
    ASSERT_TRUE(spy.wait(2000));
    ASSERT_EQ(controller.hypotheses().size(), 1);
    const QVariantMap first = controller.hypotheses().first().toMap();
    EXPECT_EQ(first["riskLevel"].toString(), "low");
    EXPECT_EQ(first["conditionName"].toString(), "Zaburzenia Modulacji Sensorycznej (SMD / SPD)");
    // The PDF record carries the hypotheses that the save record leaves out.
    EXPECT_EQ(controller.recordForPdf()["diagnosticHypotheses"].size(), 1u);
    EXPECT_EQ(controller.recordForPdf()["diagnosticHypotheses"][0]["riskLevel"], "low");
}

TEST_F(SummaryControllerTest, NewDiagnosisIsInsertedWithTheNotebook)
{
    form.setValue("name", "Jan Kowalski");
    controller.setClinicalConclusions("Wnioski ąę");
    controller.setCodeSelected("SI_DEF", true);
    ASSERT_TRUE(waitSaved());
    EXPECT_EQ(Notifier::instance()->text(), "Zapisano nową diagnozę w bazie!");
    EXPECT_FALSE(Notifier::instance()->error());
    const auto list = rows();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, "Jan Kowalski");
    // The stored JSON is decoded again, to prove that the Polish text and the selected code came
    // through the database unchanged.
    const auto record = decodeRecord(list[0].dataJson.toStdString());
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["clinicalConclusions"], "Wnioski ąę");
    EXPECT_EQ((*record)["selectedDiagnosticCodes"]["SI_DEF"], true);
}

// Stored diagnosis reopened: one row is rewritten; a row that is gone or unreadable is never
// overwritten and the diagnosis lands in a new row.
struct UpdateRow {
    // An empty storedChange leaves the row as it was inserted. expectedRows is the row count after
    // the save, and message is the exact Notifier text.
    const char *label;
    const char *storedChange; // SQL applied to the stored row before saving
    int expectedRows;
    const char *message;
};

class SummaryUpdateTest : public SummaryControllerTest, public testing::WithParamInterface<UpdateRow> { };

TEST_P(SummaryUpdateTest, UpdatesOrSavesAsNew)
{
    // In this fresh database the row gets id 1, which the SQL in the parameters and the raw reads
    // below rely on.
    const auto id = DatabaseHelper::instance().insertPatientSync("Ola", R"({"name":"Ola"})").value;
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1);
    const QString before = stored[0].dataJson;
    if (*GetParam().storedChange) {
        DatabaseHelper::instance().withConnectionForTesting(
            [&](sqlite3 *db) { sqlite3_exec(db, GetParam().storedChange, nullptr, nullptr, nullptr); });
    }
    // The raw column is read straight through sqlite, because decodeRecord fails on an unreadable
    // row and could not show that the row was left untouched.
    QString rawBefore;
    DatabaseHelper::instance().withConnectionForTesting([&](sqlite3 *db) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT data_json FROM patients WHERE id = 1", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            rawBefore = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    });

    // The "error" key is loaded into the form and is then expected to be absent from any row that
    // is saved as new.
    form.loadInitialData({ { "id", id }, { "name", "Ola" }, { "error", true } });
    // Marks the save as an update of the id held in the form, instead of an insert.
    controller.setExistingPatient(true);
    controller.setClinicalConclusions("Nowe");
    ASSERT_TRUE(waitSaved());
    EXPECT_EQ(Notifier::instance()->text(), QString::fromUtf8(GetParam().message));
    const auto list = rows();
    ASSERT_EQ(list.size(), GetParam().expectedRows);
    // getAllPatientsSync lists rows newest first, so list[0] is the row this save wrote or
    // rewrote.
    EXPECT_TRUE(list[0].dataJson.contains("Nowe"));
    const auto record = decodeRecord(list[0].dataJson.toStdString());
    ASSERT_TRUE(record);
    // When the old row was unreadable or deleted, the diagnosis must land under a different id.
    if (GetParam().expectedRows == 2 || std::string_view(GetParam().label) == "rowGone") {
        EXPECT_NE(list[0].id, id);
        EXPECT_FALSE(record->contains("error"));
    }
    if (std::string_view(GetParam().label) == "unreadable") {
        // The unreadable row is left exactly as it was.
        QString rawAfter;
        DatabaseHelper::instance().withConnectionForTesting([&](sqlite3 *db) {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(db, "SELECT data_json FROM patients WHERE id = 1", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW)
                rawAfter = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        });
        EXPECT_EQ(rawAfter, rawBefore);
    }
    (void)before;
}

// readable rewrites the one row in place. unreadable keeps the damaged row and adds a second one.
// rowGone leaves only the new row, so the count stays at 1.
INSTANTIATE_TEST_SUITE_P(Rows, SummaryUpdateTest,
    testing::Values(UpdateRow { "readable", "", 1, "Zaktualizowano diagnozę w bazie!" },
        UpdateRow { "unreadable", "UPDATE patients SET data_json = 'zepsute' WHERE id = 1", 2,
            "Zapisanej diagnozy nie udało się odczytać (została zmieniona lub uszkodzona albo zapisana "
            "innym kluczem), więc nie została nadpisana: zapisano ją jako nową diagnozę w bazie!" },
        UpdateRow { "rowGone", "DELETE FROM patients WHERE id = 1", 1,
            "Diagnozy nie było już w bazie: zapisano ją jako nową diagnozę!" }),
    [](const auto &info) { return std::string(info.param.label); });

// The row was saved again after the form opened it: nothing is written until the therapist
// chooses, and each choice keeps the other save.
class SummaryConflictTest : public SummaryControllerTest {
protected:
    // The form opens the row and records its stamp as the base. A second update then runs at least
    // 2 ms later, so the stored stamp becomes newer than the base the controller compares against.
    void SetUp() override
    {
        SummaryControllerTest::SetUp();
        id = DatabaseHelper::instance().insertPatientSync("Ola", R"({"name":"Ola"})").value;
        const auto read = DatabaseHelper::instance().getPatientSync(id);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        const auto opened = read.value;
        ASSERT_TRUE(opened) << id;
        form.loadInitialData({ { "id", id }, { "name", "Ola" } });
        controller.setExistingPatient(true);
        controller.setBaseStamp(opened->createdAt);
        QTest::qWait(2); // their save gets a later time stamp
        const auto theirs = DatabaseHelper::instance().updatePatientSync(
            id, "Ola", R"({"name":"Ola","clinicalConclusions":"Ich wniosek"})");
        ASSERT_TRUE(theirs.ok());
        theirStamp = theirs.stamp;
        controller.setClinicalConclusions("Mój wniosek");
    }

    // Saves and waits for the question; nothing may be stored meanwhile.
    void saveIntoConflict()
    {
        QSignalSpy conflict(&controller, &SummaryController::conflictFound);
        QSignalSpy saved(&controller, &SummaryController::saved);
        controller.zapiszWBazie();
        // A continuation may run at once when the read was quick: the spy is asked, not waited on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return conflict.count() == 1; }, 10000));
        EXPECT_EQ(saved.count(), 0);
        EXPECT_FALSE(controller.saving());
        EXPECT_TRUE(controller.conflictPending());
        // The stamp is stored as ISO text with milliseconds and shown to the therapist as
        // day.month.year hours:minutes.
        const QDateTime at = QDateTime::fromString(theirStamp, Qt::ISODateWithMs);
        EXPECT_EQ(controller.conflictSavedAt(), at.toString("dd.MM.yyyy HH:mm"));
        // The second argument of conflictFound carries the same time text that conflictSavedAt
        // exposes.
        EXPECT_EQ(conflict.first().at(1).toString(), controller.conflictSavedAt());
        ASSERT_EQ(rows().size(), 1);
        EXPECT_EQ(storedConclusions(id), "Ich wniosek");
    }

    // Returns "(brak)" for a missing row and "(nieczytelny)" for an undecodable one, so these
    // cases differ from any stored text.
    std::string storedConclusions(qint64 rowId)
    {
        const auto row = DatabaseHelper::instance().getPatientSync(rowId).value;
        if (!row)
            return "(brak)";
        const auto record = decodeRecord(row->dataJson.toStdString());
        return record ? (*record).value("clinicalConclusions", "") : "(nieczytelny)";
    }

    qint64 id = 0;
    QString theirStamp;
};

TEST_F(SummaryConflictTest, SaveAsNewKeepsTheirsAndStoresOursBeside)
{
    saveIntoConflict();
    QSignalSpy saved(&controller, &SummaryController::saved);
    const int before = Notifier::instance()->count();
    controller.saveConflictAsNew();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notifier::instance()->count() > before; }, 10000));
    EXPECT_EQ(Notifier::instance()->text(), "Zapisano zmiany jako nową diagnozę w bazie!");
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(controller.conflictPending());
    const auto list = rows();
    ASSERT_EQ(list.size(), 2);
    EXPECT_NE(list[0].id, id);
    EXPECT_EQ(storedConclusions(list[0].id), "Mój wniosek");
    EXPECT_EQ(storedConclusions(id), "Ich wniosek");
    // Saving as new leaves their row with the stamp of their own save.
    EXPECT_EQ(DatabaseHelper::instance().getPatientSync(id).value->createdAt, theirStamp);
}

TEST_F(SummaryConflictTest, ReloadHandsOverTheStoredVersion)
{
    saveIntoConflict();
    QSignalSpy reload(&controller, &SummaryController::reloadRequested);
    // reloadStored reads the stored row and emits its JSON, including the id, without writing
    // anything.
    controller.reloadStored();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reload.count() == 1; }, 10000));
    const auto record = decodeRecord(reload.first().at(0).toString().toStdString());
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["id"], id);
    EXPECT_EQ((*record)["clinicalConclusions"], "Ich wniosek");
    EXPECT_FALSE(controller.conflictPending());
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(SummaryConflictTest, CancelKeepsTheFormAndAsksAgainOnTheNextSave)
{
    saveIntoConflict();
    controller.cancelConflict();
    EXPECT_FALSE(controller.conflictPending());
    EXPECT_EQ(controller.clinicalConclusions(), "Mój wniosek");
    // The base stamp is still the old one after cancelling, so the next save must ask again.
    saveIntoConflict();
}

TEST_F(SummaryControllerTest, ASecondSaveFromTheSameFormDoesNotConflictWithTheFirst)
{
    const auto id = DatabaseHelper::instance().insertPatientSync("Ola", R"({"name":"Ola"})").value;
    form.loadInitialData({ { "id", id }, { "name", "Ola" } });
    controller.setExistingPatient(true);
    // The base stamp is the createdAt of the row as it was read, and saving compares the stored
    // stamp against it.
    controller.setBaseStamp(DatabaseHelper::instance().getPatientSync(id).value->createdAt);
    controller.setClinicalConclusions("Pierwszy");
    ASSERT_TRUE(waitSaved());
    const QString first = DatabaseHelper::instance().getPatientSync(id).value->createdAt;
    // After a successful save the base stamp moves to that save's stamp. The second save therefore
    // compares against the form's own write and updates instead of reporting a conflict.
    EXPECT_EQ(controller.baseStamp(), first);
    // The wait makes the second save's stamp differ from the first one.
    QTest::qWait(2);
    controller.setClinicalConclusions("Drugi");
    ASSERT_TRUE(waitSaved());
    EXPECT_EQ(Notifier::instance()->text(), "Zaktualizowano diagnozę w bazie!");
    EXPECT_EQ(rows().size(), 1);
    EXPECT_NE(controller.baseStamp(), first);
}

TEST_F(SummaryControllerTest, ALostAndARestoredServerConnectionShowInTheMessageBar)
{
    Notifier *bar = Notifier::instance();
    // The storage signals are emitted directly. The bar switches to an error that carries the
    // server text, and then back to a non-error message.
    emit StorageEvents::instance()->connectionLost(
        QStringLiteral("serwer 127.0.0.1:5432/korvena nie odpowiada"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->error(); }, 2000));
    EXPECT_EQ(bar->text(),
        "Utracono połączenie z serwerem bazy danych: serwer 127.0.0.1:5432/korvena nie odpowiada");
    emit StorageEvents::instance()->connectionRestored();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->error(); }, 2000));
    EXPECT_EQ(bar->text(), "Połączenie z serwerem bazy danych zostało przywrócone.");
}

TEST_F(SummaryControllerTest, DatabaseFailureKeepsEverythingAndSaysWhy)
{
    // A data folder that is a file: the database cannot be opened.
    DatabaseHelper::instance().close();
    // A plain file takes the place of the data folder, so opening the database inside it fails.
    QFile blocker(dir.filePath("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppConfig::setDataDirectory(dir.filePath("plik"));
    controller.setClinicalConclusions("Zostaje");
    QSignalSpy saved(&controller, &SummaryController::saved);
    const int before = Notifier::instance()->count();
    controller.zapiszWBazie();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notifier::instance()->count() > before; }, 10000));
    EXPECT_TRUE(Notifier::instance()->error());
    EXPECT_TRUE(Notifier::instance()->text().startsWith("Błąd zapisu: "));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_FALSE(controller.saving());
    // After the failure the typed notebook text is still there to save again.
    EXPECT_EQ(controller.clinicalConclusions(), "Zostaje");
}

// Runs the external pdftotext, with "-" writing the text to standard output. If the tool is
// missing or fails the result is empty, so the content checks fail.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", { path, "-" });
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(SummaryControllerTest, PdfGoesWhereTheDialogSaysWithNotesAndHypotheses)
{
    form.setValue("name", "Zośka Ćma");
    form.setValue("tactileDefensivenessScale", "3");
    controller.setClinicalConclusions("Notatka do raportu");
    QSignalSpy dialog(&controller, &SummaryController::saveDialogRequested);
    controller.pobierzPdf();
    // The flag is already set before the dialog is requested.
    EXPECT_TRUE(controller.generatingPdf());
    ASSERT_TRUE(dialog.wait(20000));
    // In "Zośka Ćma" the letters ś and Ć and the space each become an underscore.
    EXPECT_EQ(dialog[0][0].toString(), "Diagnoza_Zo_ka__ma.pdf");

    const QString path = dir.filePath("raport z dialogu.pdf");
    QSignalSpy written(&controller, &SummaryController::pdfWritten);
    controller.exportPdfTo(QUrl::fromLocalFile(path));
    ASSERT_TRUE(written.wait(20000));
    EXPECT_FALSE(controller.generatingPdf());
    EXPECT_EQ(Notifier::instance()->text(), "Zapisano PDF: " + path);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains("Zośka Ćma")) << text.toStdString();
    EXPECT_TRUE(text.contains("Notatka do raportu"));
    EXPECT_TRUE(text.contains("Zaburzenia Modulacji Sensorycznej"));
}

TEST_F(SummaryControllerTest, CancelledDialogWritesNothing)
{
    QSignalSpy dialog(&controller, &SummaryController::saveDialogRequested);
    const int before = Notifier::instance()->count();
    controller.pobierzPdf();
    ASSERT_TRUE(dialog.wait(20000));
    // Cancelling posts no message and writes no file.
    controller.cancelPdf();
    EXPECT_FALSE(controller.generatingPdf());
    EXPECT_EQ(Notifier::instance()->count(), before);
    EXPECT_TRUE(QDir(dir.path()).entryList({ "*.pdf" }).isEmpty());
}

TEST_F(SummaryControllerTest, UnwritablePlaceShowsThePdfErrorAndLeavesNoFile)
{
    // The parent folders do not exist, and the export is expected to fail without creating them.
    const QString path = dir.filePath("brak/folderu/raport.pdf");
    const int before = Notifier::instance()->count();
    controller.exportPdfTo(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notifier::instance()->count() > before; }, 20000));
    EXPECT_TRUE(Notifier::instance()->error());
    EXPECT_TRUE(Notifier::instance()->text().startsWith("Błąd zapisu PDF: "));
    EXPECT_FALSE(controller.generatingPdf());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SummaryControllerTest, SaveAndPdfRunSideBySide)
{
    QSignalSpy written(&controller, &SummaryController::pdfWritten);
    QSignalSpy saved(&controller, &SummaryController::saved);
    // Both jobs are started before either finishes, so both flags must be true at the same time.
    controller.exportPdfTo(dir.filePath("r.pdf"));
    controller.zapiszWBazie();
    EXPECT_TRUE(controller.saving());
    EXPECT_TRUE(controller.generatingPdf());
    EXPECT_TRUE(QTest::qWaitFor([&] { return written.count() == 1 && saved.count() == 1; }, 20000));
}

} // namespace
} // namespace korvena
