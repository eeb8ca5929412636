/*
 * Tests DraftKeeper's timing and storage. A change is written after the form has been quiet for a
 * while, and a change is also written at least once per longer interval while typing continues.
 * Nothing is written when nothing differs, and nothing is written while suspended. A draft can be
 * discarded, and a draft carries the notebook and the edited row. A draft written before a crash
 * survives it. Every test points the data folder at a fresh temporary directory and shortens the
 * intervals. The last test runs a separate child process and reads the drafts it left.
 */
#include "app/draft_keeper.h"
#include "app/form_state.h"
#include "app/summary_controller.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/draft_store.h"
#include "core/database/encryption_helper.h"
#include "core/record/record_json.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace korvena {
namespace {

// Put in the environment, so the child process started in the last test inherits the same key.
constexpr char kKey[] = "Korvena-test-key-0123456789abcde";

class DraftKeeperTest : public testing::Test {
protected:
    // One QGuiApplication serves the whole suite. argc and argv are static because the application
    // keeps referring to them while it lives.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "draft_keeper_test";
        static char *argv[] = { name, nullptr };
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Drops any connection an earlier test left open before the data folder is switched to
        // this test's directory.
        DatabaseHelper::instance().close();
        qputenv("KORVENA_RECORD_KEY", kKey);
        // Makes the helper read the key that was just placed in the environment again.
        EncryptionHelper::resetForTesting();
        AppConfig::setDataDirectory(dir.path());
        keeper.setForm(&form);
        // 150 ms of quiet and at most 600 ms between writes keep each test short.
        keeper.setQuietInterval(150);
        keeper.setMaxInterval(600);
        QCoreApplication::processEvents(); // the baseline is taken once the form settled
    }

    void TearDown() override { DatabaseHelper::instance().close(); }

    QList<DraftRow> drafts() { return DraftStore::listSync().value; }
    RecordJson draftRecord()
    {
        const QList<DraftRow> rows = drafts();
        EXPECT_EQ(rows.size(), 1);
        const QByteArray utf8 = rows.value(0).dataJson.toUtf8();
        // A draft that does not decode gives an empty record, so the comparisons fail instead of
        // the test crashing.
        return decodeRecord(std::string_view(utf8.constData(), size_t(utf8.size()))).value_or(RecordJson {});
    }

    QTemporaryDir dir;
    FormState form;
    DraftKeeper keeper;
};

TEST_F(DraftKeeperTest, WritesAfterChangesStopAndNotBefore)
{
    // 500 ms quiet: the two edits 60 ms apart fall in one pause, so nothing is written by 120 ms,
    // and the write comes about 500 ms after the second edit.
    keeper.setQuietInterval(500);
    QSignalSpy written(&keeper, &DraftKeeper::written);
    form.setValue("name", "Ala");
    QTest::qWait(60);
    form.setValue("name", "Ala Kot");
    QTest::qWait(60);
    EXPECT_EQ(written.count(), 0) << "changes have not stopped yet";
    ASSERT_TRUE(written.wait(2000));
    // 300 ms more shows that no second write follows the same pause.
    QTest::qWait(300);
    EXPECT_EQ(written.count(), 1) << "one write for one pause";
    EXPECT_EQ(draftRecord()["name"], "Ala Kot");
}

TEST_F(DraftKeeperTest, ContinuousTypingIsWrittenAtLeastEveryMaxInterval)
{
    QSignalSpy written(&keeper, &DraftKeeper::written);
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    while (clock.elapsed() < 1500) {
        form.setValue("atosController", QStringLiteral("znak %1").arg(++n));
        // 40 ms is below the 150 ms quiet interval, so in 1500 ms roughly 37 keystrokes give about
        // 2 writes, well under 37 / 4 = 9.
        QTest::qWait(40); // faster than the quiet interval: only the longest wait writes
    }
    EXPECT_GE(written.count(), 2) << "about every 600 ms during 1500 ms of typing";
    EXPECT_LT(written.count(), n / 4) << "not a write per keystroke";
}

TEST_F(DraftKeeperTest, AFormThatDiffersFromNothingStoredWritesNothing)
{
    QSignalSpy written(&keeper, &DraftKeeper::written);
    // The form is still at the baseline taken in SetUp, so flush finds nothing that differs from
    // the empty store.
    keeper.setPage(4); // moving between pages changes no value
    keeper.flush();
    QTest::qWait(300);
    EXPECT_EQ(written.count(), 0);
    EXPECT_TRUE(drafts().isEmpty());
}

TEST_F(DraftKeeperTest, NothingIsWrittenWhileASaveRunsAndChangesAreKeptAfterAFailedOne)
{
    QSignalSpy written(&keeper, &DraftKeeper::written);
    // Suspension stands for a save in progress. The 400 ms wait is well past the 150 ms quiet
    // interval, so an unsuspended keeper would have written.
    keeper.setSuspended(true);
    form.setValue("name", "Ola");
    QTest::qWait(400);
    EXPECT_EQ(written.count(), 0);
    keeper.setSuspended(false); // the save failed: the values are still unsaved
    ASSERT_TRUE(written.wait(2000));
    EXPECT_EQ(draftRecord()["name"], "Ola");
}

TEST_F(DraftKeeperTest, DiscardRemovesTheDraftEvenWithAWriteUnderWay)
{
    form.setValue("name", "Ewa");
    keeper.flush(); // on the worker now
    keeper.discard();
    // This edit comes after the discard, yet within 400 ms it must neither bring the draft back
    // nor make the keeper active.
    form.setValue("name", "Ewa Nowa");
    QTest::qWait(400);
    DatabaseHelper::instance().getAllPatients().waitForFinished(); // behind the removal
    EXPECT_TRUE(drafts().isEmpty());
    EXPECT_FALSE(keeper.active());
}

TEST_F(DraftKeeperTest, TheDraftCarriesTheNotebookAndTheEditedRow)
{
    // A stored patient row, so that loading a record with its id makes the form edit that row.
    const qint64 id = DatabaseHelper::instance().insertPatientSync("Jan", R"({"name":"Jan"})").value;
    SummaryController summary;
    summary.setForm(&form);
    keeper.setSummary(&summary);
    form.loadJson(QStringLiteral(R"({"id":%1,"name":"Jan"})").arg(id));
    QTest::qWait(50);
    QSignalSpy written(&keeper, &DraftKeeper::written);
    summary.setNote("clinicalConclusions", "Wnioski w notatniku");
    ASSERT_TRUE(written.wait(2000)) << "a notebook change alone is unsaved work";
    const DraftRow row = drafts().value(0);
    EXPECT_EQ(row.patientId, id);
    // The row has not changed since it was loaded, so the draft's base stamp equals the row's
    // current stamp.
    EXPECT_EQ(row.baseStamp, DraftStore::rowStampSync(id).value.value_or(QString()));
    EXPECT_FALSE(row.rowChanged);
    EXPECT_EQ(draftRecord()["clinicalConclusions"], "Wnioski w notatniku");

    // The save removes it in its own transaction.
    summary.setProperty("draftKey", keeper.draftKey());
    QSignalSpy saved(&summary, &SummaryController::saved);
    // The summary was told the draft key just before this, so its save deletes the draft in the
    // same transaction.
    summary.zapiszWBazie();
    ASSERT_TRUE(saved.wait(3000));
    EXPECT_TRUE(drafts().isEmpty());
}

TEST_F(DraftKeeperTest, AFormKilledWhileTypingLeavesTheValuesWrittenBeforeTheKill)
{
    // This test's own connection is closed while the child process writes into the same folder.
    DatabaseHelper::instance().close();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(KORVENA_DRAFT_CHILD), { dir.path() });
    ASSERT_TRUE(child.waitForStarted());
    QStringList lines;
    QElapsedTimer clock;
    clock.start();
    while (!lines.contains(QStringLiteral("typing")) && clock.elapsed() < 20000) {
        if (child.waitForReadyRead(200))
            while (child.canReadLine())
                lines << QString::fromUtf8(child.readLine()).trimmed();
        // Checked on every pass, so a child that dies early fails with the lines it printed.
        ASSERT_EQ(child.state(), QProcess::Running) << lines.join('|').toStdString();
    }
    // next() runs a round and then increments round. After the name round the counter is 1, giving
    // "written 1"; after the second round it is 2, giving "written 2"; the third call starts
    // typing.
    ASSERT_EQ(lines, (QStringList { "written 1", "written 2", "typing" }));
    QTest::qWait(700); // keys keep arriving; the next draft is not due yet
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(5000));
    // SIGKILL ends the child with a crash exit, so it gets no chance to write on exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The next start.
    const QList<DraftRow> rows = drafts();
    // One draft holding the second round's values and page 1; none of the "niezapisane" keystrokes
    // typed after the last write may appear.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].readable);
    EXPECT_EQ(rows[0].page, 1);
    EXPECT_EQ(rows[0].therapist, QStringLiteral("anna@example.com"));
    EXPECT_FALSE(rows[0].patientId.has_value());
    FormState restored;
    ASSERT_TRUE(restored.loadJson(rows[0].dataJson));
    EXPECT_EQ(restored.value("name").toString(), QStringLiteral("Zofia Żak"));
    EXPECT_EQ(restored.value("visitType").toString(), QStringLiteral("kontrolna"));
    EXPECT_EQ(restored.value("atosController").toString(), QStringLiteral("Odruch ATOS obecny po lewej"));
}

} // namespace
} // namespace korvena
