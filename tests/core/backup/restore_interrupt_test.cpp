/*
 * Tests that an interrupted restore with replace always recovers to one whole set of databases.
 * SetUp seeds four rows, marks the accounts database "new" and backs the folder up. It then adds
 * three rows, marks the folder "old" and copies it as a template, so each run starts from a fresh
 * copy of the old set. One test rebuilds each state of the file swap by hand; the other kills a
 * separate restore_probe process at random times. Both then run `completePendingRestore` and check
 * that rows and marker agree on either the old or the new set.
 */
#include "backup_test_support.h"
#include "core/database/storage_test_support.h"

#include "core/backup/backup_service.h"
#include "core/config/app_config.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>
#include <thread>

using namespace korvena;
using namespace korvena::test;

namespace {

constexpr char kAccounts[] = "accounts.db";

// Both sets: the records database and an accounts database that says which set it belongs to.
class RestoreInterruptTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // The base SetUp may have failed fatally; seeding then would run in a broken folder.
        if (HasFatalFailure())
            return;
        seedDiagnoses(4, QStringLiteral("Z kopii"));
        markAccounts("new");
        // fastLimits keeps the passphrase derivation cheap so SetUp stays fast.
        ASSERT_TRUE(backup::createBackup(dataDir(), backupPath(), kPassphrase, fastLimits()).ok());
        _newRows = readAllRows();
        seedDiagnoses(3, QStringLiteral("Po kopii"));
        markAccounts("old");
        _oldRows = readAllRows();
        // Closed before the files are copied, so the template is taken with no open connection.
        DatabaseHelper::instance().close();
        ASSERT_TRUE(QDir().mkpath(templateDir()));
        for (const QString &name : QDir(dataDir()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(dataDir()).filePath(name), QDir(templateDir()).filePath(name)));
    }

    QString backupPath() const { return _tmp.filePath(QStringLiteral("kopia.kbk")); }
    QString templateDir() const { return _tmp.filePath(QStringLiteral("stary-zestaw")); }

    void markAccounts(const char *set)
    {
        RawDb accounts(QDir(dataDir()).filePath(kAccounts));
        // DELETE then INSERT keeps exactly one marker row, so the later column read gives a single
        // value.
        ASSERT_EQ(accounts.exec(
                      QStringLiteral("CREATE TABLE IF NOT EXISTS marker (value TEXT); DELETE FROM marker; "
                                     "INSERT INTO marker VALUES ('%1')")
                          .arg(QLatin1String(set))),
            QString());
    }

    // A fresh data folder holding the old set.
    QString freshOldFolder(int run)
    {
        const QString dir = _tmp.filePath(QStringLiteral("przebieg-%1").arg(run));
        EXPECT_TRUE(QDir().mkpath(dir));
        for (const QString &name : QDir(templateDir()).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(QDir(templateDir()).filePath(name), QDir(dir).filePath(name)));
        return dir;
    }

    // After recovery the folder holds one whole set: both databases of the old one, or of the new one.
    // Returns true when it is the new set.
    bool expectOneWholeSet(const QString &dir, const std::string &where)
    {
        SCOPED_TRACE(where);
        // Recovery must succeed and remove the staging folder in every state.
        EXPECT_EQ(backup::completePendingRestore(dir), QString());
        EXPECT_FALSE(QFileInfo::exists(QDir(dir).filePath(backup::stagingFolderName())));
        DatabaseHelper::instance().close();
        // The helper is closed first so that readAllRows opens the databases in this folder.
        AppConfig::setDataDirectory(dir);
        const QMap<qint64, PatientRow> rows = readAllRows();
        DatabaseHelper::instance().close();
        QStringList marker;
        {
            RawDb accounts(QDir(dir).filePath(kAccounts));
            marker = accounts.column(QStringLiteral("SELECT value FROM marker"));
        }
        // Whole maps are compared, ids, names and JSON included; a mix of old and new rows matches
        // neither.
        if (rows == _newRows) {
            EXPECT_EQ(marker, QStringList { QStringLiteral("new") });
            return true;
        }
        EXPECT_EQ(rows, _oldRows) << "neither the old nor the new rows";
        EXPECT_EQ(marker, QStringList { QStringLiteral("old") });
        return false;
    }

    QMap<qint64, PatientRow> _newRows;
    QMap<qint64, PatientRow> _oldRows;
};

// Each state the swap passes through, as a SIGKILL would leave it.
TEST_F(RestoreInterruptTest, EveryStepOfTheSwapRecoversToOneWholeSet)
{
    struct Step {
        const char *name;
        int moveOld; // files of the old set already moved aside (korvena.db first, then accounts.db)
        int moveNew; // restored files already in place
        bool journal;
    };
    const Step steps[] = {
        { "staged without journal", 0, 0, false },
        { "journal written", 0, 0, true },
        { "records set aside", 1, 0, true },
        { "both set aside", 2, 0, true },
        { "records restored", 2, 1, true },
        { "all restored, journal left", 2, 2, true },
    };
    int run = 0;
    for (const Step &step : steps) {
        const QString dir = freshOldFolder(run++);
        // With replace set, the backup is staged inside the folder and a journal is written, as
        // the journal removal below relies on. The result names the set-aside folder.
        const backup::Result prepared = backup::prepareRestore(backupPath(), dir, kPassphrase, true);
        ASSERT_TRUE(prepared.ok()) << prepared.error.toStdString();
        const QDir data(dir);
        const QString staging = data.filePath(backup::stagingFolderName());
        // Created here because the steps move old files into it.
        ASSERT_TRUE(QDir().mkpath(prepared.setAside));
        const QStringList order { DatabaseHelper::fileName(), QString::fromLatin1(kAccounts) };
        for (int i = 0; i < step.moveOld; ++i)
            ASSERT_TRUE(QFile::rename(data.filePath(order[i]), QDir(prepared.setAside).filePath(order[i])));
        for (int i = 0; i < step.moveNew; ++i)
            ASSERT_TRUE(QFile::rename(QDir(staging).filePath(order[i]), data.filePath(order[i])));
        // With no journal the swap has not begun, so recovery must keep the old set.
        if (!step.journal)
            ASSERT_TRUE(QFile::remove(data.filePath(backup::journalFileName())));
        expectOneWholeSet(dir, step.name);
        // With a journal, recovery must finish the swap even when nothing was moved yet.
        if (step.journal) {
            EXPECT_EQ(readAllRows(), _newRows) << step.name;
        }
        DatabaseHelper::instance().close();
    }
}

TEST_F(RestoreInterruptTest, KilledAtRandomPointsTheFolderStaysReadable)
{
    // The probe reads the passphrase from this variable.
    qputenv("KORVENA_BACKUP_PASSPHRASE", kPassphrase);
    const auto startProbe = [&](const QString &dir) {
        auto probe = std::make_unique<QProcess>();
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe->start(QStringLiteral(KORVENA_RESTORE_PROBE), { backupPath(), dir });
        EXPECT_TRUE(probe->waitForStarted());
        return probe;
    };
    // How long a whole restore takes here, so the kills spread over all of it.
    QElapsedTimer timer;
    timer.start();
    auto whole = startProbe(freshOldFolder(100));
    ASSERT_TRUE(whole->waitForFinished());
    ASSERT_EQ(whole->exitCode(), 0);
    // A floor of 1000 µs keeps the random delay range from being empty or tiny on a very fast run.
    const qint64 wholeMicros = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);

    int killed = 0;
    int restored = 0;
    for (int run = 0; run < 20; ++run) {
        const QString dir = freshOldFolder(run);
        auto probe = startProbe(dir);
        std::this_thread::sleep_for(
            std::chrono::microseconds(QRandomGenerator::global()->bounded(qint64(wholeMicros * 12 / 10))));
        // Only a running probe is killed; runs that already finished must also leave one whole
        // set.
        if (probe->state() == QProcess::Running) {
            ::kill(pid_t(probe->processId()), SIGKILL);
            ++killed;
        }
        probe->waitForFinished();
        // Which set survives depends on timing, so the counts are only printed, not asserted.
        restored += expectOneWholeSet(dir, "run " + std::to_string(run)) ? 1 : 0;
    }
    std::printf(
        "restore killed in %d of 20 runs, new set in %d after recovery (a whole restore takes %lld us)\n",
        killed, restored, static_cast<long long>(wholeMicros));
    qunsetenv("KORVENA_BACKUP_PASSPHRASE");
}

} // namespace
