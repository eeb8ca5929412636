#include "backup_test_support.h"
#include "core/database/storage_test_support.h"

#include "core/backup/backup_service.h"
#include "core/backup/file_sync.h"
#include "core/config/app_config.h"
#include "core/database/encryption_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace korvena;
using namespace korvena::test;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList folderListing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class BackupTest : public StorageTest {
protected:
    QString backupPath() const { return _tmp.filePath(QStringLiteral("kopia.kbk")); }

    backup::Result makeBackup(const QByteArray &passphrase = kPassphrase)
    {
        return backup::createBackup(dataDir(), backupPath(), passphrase, fastLimits());
    }

    // Closes the helper and points it at `dir`, as a program started on that folder would.
    void switchTo(const QString &dir)
    {
        DatabaseHelper::instance().close();
        AppConfig::setDataDirectory(dir);
    }
};

TEST_F(BackupTest, RestoredRowsEqualTheRowsOfTheSnapshotTakenWhileAWriterInserts)
{
    const QList<qint64> seeded = seedDiagnoses(400);
    std::atomic<bool> stop = false;
    std::atomic<int> written = 0;
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            const QString name = QStringLiteral("Nowe dziecko %1").arg(i);
            if (DatabaseHelper::instance().insertPatientSync(name, sampleRecord(name, 1000 + i)).ok())
                ++written;
        }
    });
    while (written < 3)
        std::this_thread::yield();
    const backup::Result made = makeBackup();
    const int writtenAtEnd = written;
    stop = true;
    writer.join();
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_GT(written.load(), writtenAtEnd - 1);

    const QMap<qint64, PatientRow> original = readAllRows();
    QTemporaryDir other;
    const backup::Result restored
        = backup::restoreBackup(backupPath(), other.filePath(QStringLiteral("dane")), kPassphrase, false);
    ASSERT_TRUE(restored.ok()) << restored.error.toStdString();
    switchTo(other.filePath(QStringLiteral("dane")));
    const QMap<qint64, PatientRow> copy = readAllRows();

    // A snapshot holds every row committed before it and none half-written: ids without a gap.
    ASSERT_GE(copy.size(), seeded.size() + 3);
    EXPECT_EQ(made.summary.diagnoses, copy.size());
    EXPECT_EQ(restored.summary.diagnoses, copy.size());
    const qint64 last = copy.lastKey();
    for (auto it = original.begin(); it != original.end(); ++it) {
        if (it.key() > last)
            continue;
        ASSERT_TRUE(copy.contains(it.key())) << it.key();
        EXPECT_EQ(copy[it.key()], it.value());
        EXPECT_TRUE(copy[it.key()].dataJson.startsWith(QLatin1Char('{')));
    }
    EXPECT_EQ(restored.summary.newest, copy[last].createdAt);
}

TEST_F(BackupTest, TheFileIsNeitherPlainNorLeftBehindOnFailure)
{
    seedDiagnoses(3);
    ASSERT_TRUE(makeBackup().ok());
    const QByteArray bytes = fileBytes(backupPath());
    EXPECT_FALSE(bytes.contains("SQLite format 3"));
    EXPECT_FALSE(bytes.contains("patients"));
    EXPECT_EQ(QFile::permissions(backupPath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // No snapshot or temporary file stays in either folder.
    EXPECT_EQ(folderListing(_tmp.path()).filter(QStringLiteral(".tmp")), QStringList());
    EXPECT_EQ(folderListing(dataDir()).filter(QStringLiteral(".kopia")), QStringList());

    // Into a folder that does not exist: refused or failed, and nothing appears.
    const QString nowhere = _tmp.filePath(QStringLiteral("brak/kopia.kbk"));
    EXPECT_FALSE(backup::createBackup(dataDir(), nowhere, kPassphrase, fastLimits()).ok());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_EQ(
        backup::createBackup(dataDir(), backupPath(), "", fastLimits()).status, backup::Status::Refused);
}

TEST_F(BackupTest, WithTheRowsOnAServerBackupAndRestoreAreRefusedWithoutTouchingTheFolder)
{
    seedDiagnoses(1);
    ASSERT_TRUE(makeBackup().ok());
    const QStringList before = folderListing(dataDir());
    // Refused before any connection is tried: no server needs to listen there.
    qputenv("KORVENA_DATABASE_URL", "postgresql://korvena:tajne-haslo@127.0.0.1:1/korvena");
    const auto unset = qScopeGuard([] { qunsetenv("KORVENA_DATABASE_URL"); });
    const QString copy = _tmp.filePath(QStringLiteral("serwer.kbk"));
    const backup::Result made = backup::createBackup(dataDir(), copy, kPassphrase, fastLimits());
    EXPECT_EQ(made.status, backup::Status::Refused);
    EXPECT_TRUE(made.error.contains(QStringLiteral("127.0.0.1:1/korvena"))) << made.error.toStdString();
    EXPECT_FALSE(made.error.contains(QStringLiteral("tajne-haslo")));
    EXPECT_FALSE(QFileInfo::exists(copy));
    const backup::Result restored = backup::restoreBackup(backupPath(), dataDir(), kPassphrase, true);
    EXPECT_EQ(restored.status, backup::Status::Refused);
    EXPECT_EQ(folderListing(dataDir()), before);
}

TEST_F(BackupTest, ALegacyPlainKeyFileWithoutKeySlotsIsRefused)
{
    seedDiagnoses(1);
    writeBytes(QDir(dataDir()).filePath(EncryptionHelper::keyFileName()), kTestKey);
    const backup::Result made = makeBackup();
    EXPECT_EQ(made.status, backup::Status::Refused);
    EXPECT_TRUE(made.error.contains(EncryptionHelper::keyFileName())) << made.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(backupPath()));
}

TEST_F(BackupTest, VerifyReportsTheDiagnosesAndTheNewest)
{
    seedDiagnoses(5);
    ASSERT_TRUE(makeBackup().ok());
    const backup::Result verified = backup::verifyBackup(backupPath(), kPassphrase);
    ASSERT_TRUE(verified.ok()) << verified.error.toStdString();
    EXPECT_EQ(verified.summary.diagnoses, 5);
    EXPECT_EQ(verified.summary.newest, readAllRows().last().createdAt);
    EXPECT_TRUE(verified.summary.files.contains(DatabaseHelper::fileName()));
}

TEST_F(BackupTest, AWrongPassphraseIsRefusedAndChangesNothing)
{
    seedDiagnoses(2);
    ASSERT_TRUE(makeBackup().ok());
    const backup::Result verified = backup::verifyBackup(backupPath(), "inne hasło");
    EXPECT_EQ(verified.status, backup::Status::Refused);
    EXPECT_TRUE(verified.error.contains(QStringLiteral("błędne hasło"))) << verified.error.toStdString();

    DatabaseHelper::instance().close();
    const QStringList before = folderListing(dataDir());
    const QByteArray dbBefore = fileBytes(databasePath());
    const backup::Result restored = backup::restoreBackup(backupPath(), dataDir(), "inne hasło", true);
    EXPECT_EQ(restored.status, backup::Status::Refused);
    EXPECT_EQ(folderListing(dataDir()), before);
    EXPECT_EQ(fileBytes(databasePath()), dbBefore);
}

struct Damage {
    const char *name;
    // Returns the damaged file from the good one.
    QByteArray (*apply)(const QByteArray &good);
};

QByteArray flipAt(const QByteArray &good, qsizetype at)
{
    QByteArray bad = good;
    bad[at] = char(bad[at] ^ 0x01);
    return bad;
}

const Damage damages[] = {
    { "magic", [](const QByteArray &g) { return flipAt(g, 0); } },
    { "version", [](const QByteArray &g) { return flipAt(g, 8); } },
    { "opsLimit", [](const QByteArray &g) { return flipAt(g, 12); } },
    { "memLimit", [](const QByteArray &g) { return flipAt(g, 21); } },
    { "salt", [](const QByteArray &g) { return flipAt(g, 30); } },
    { "chunkSize", [](const QByteArray &g) { return flipAt(g, 46); } },
    { "streamHeader", [](const QByteArray &g) { return flipAt(g, 60); } },
    { "keyCheck", [](const QByteArray &g) { return flipAt(g, 90); } },
    { "firstChunkLength", [](const QByteArray &g) { return flipAt(g, 104); } },
    { "firstChunkBody", [](const QByteArray &g) { return flipAt(g, 120); } },
    { "middle", [](const QByteArray &g) { return flipAt(g, g.size() / 2); } },
    { "lastByte", [](const QByteArray &g) { return flipAt(g, g.size() - 1); } },
    { "empty", [](const QByteArray &) { return QByteArray(); } },
    { "headerOnly", [](const QByteArray &g) { return g.left(104); } },
    { "cutInHeader", [](const QByteArray &g) { return g.left(50); } },
    { "cutInLength", [](const QByteArray &g) { return g.left(106); } },
    { "cutInFirstChunk", [](const QByteArray &g) { return g.left(300); } },
    { "lastChunkMissing",
        [](const QByteArray &g) { return g.left(104 + 4 + qsizetype(backup::kChunkSize) + 17); } },
    { "oneByteShort", [](const QByteArray &g) { return g.chopped(1); } },
    { "trailingByte", [](const QByteArray &g) { return g + QByteArray(1, 'x'); } },
};

class DamagedBackupTest : public BackupTest, public ::testing::WithParamInterface<Damage> { };

TEST_P(DamagedBackupTest, IsRefusedByVerifyAndRestoreWithNothingChanged)
{
    seedDiagnoses(30);
    // One long note makes the data more than one chunk.
    const QString longNote = QString::fromLatin1(QByteArray(1'200'000, 'x').toBase64().left(1'500'000));
    ASSERT_TRUE(DatabaseHelper::instance()
                    .insertPatientSync(QStringLiteral("Długa notatka"),
                        QStringLiteral("{\"name\":\"Długa notatka\",\"notes\":\"%1\"}").arg(longNote))
                    .ok());
    ASSERT_TRUE(makeBackup().ok());
    const QByteArray good = fileBytes(backupPath());
    ASSERT_GT(good.size(), 104 + 4 + qsizetype(backup::kChunkSize) + 17 + 100);
    writeBytes(backupPath(), GetParam().apply(good));

    const backup::Result verified = backup::verifyBackup(backupPath(), kPassphrase);
    EXPECT_EQ(verified.status, backup::Status::Refused);
    EXPECT_FALSE(verified.error.isEmpty());

    DatabaseHelper::instance().close();
    const QStringList before = folderListing(dataDir());
    const QByteArray dbBefore = fileBytes(databasePath());
    const backup::Result restored = backup::restoreBackup(backupPath(), dataDir(), kPassphrase, true);
    EXPECT_EQ(restored.status, backup::Status::Refused) << restored.error.toStdString();
    EXPECT_EQ(folderListing(dataDir()), before);
    EXPECT_EQ(fileBytes(databasePath()), dbBefore);
}

INSTANTIATE_TEST_SUITE_P(Backup, DamagedBackupTest, ::testing::ValuesIn(damages),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

TEST_F(BackupTest, RestoreWithoutReplaceNeedsAFolderWithoutDatabases)
{
    seedDiagnoses(2);
    ASSERT_TRUE(makeBackup().ok());
    DatabaseHelper::instance().close();
    const backup::Result refusedHere = backup::restoreBackup(backupPath(), dataDir(), kPassphrase, false);
    EXPECT_EQ(refusedHere.status, backup::Status::Refused);
    EXPECT_TRUE(refusedHere.error.contains(QStringLiteral("--replace")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dataDir()).filePath(backup::stagingFolderName())));
}

TEST_F(BackupTest, ReplaceSetsTheOldDatabasesAsideWhole)
{
    const QList<qint64> first = seedDiagnoses(3, QStringLiteral("Stare"));
    ASSERT_TRUE(makeBackup().ok());
    const QMap<qint64, PatientRow> backedUp = readAllRows();
    seedDiagnoses(2, QStringLiteral("Po kopii"));
    const QMap<qint64, PatientRow> before = readAllRows();
    DatabaseHelper::instance().close();

    const backup::Result restored = backup::restoreBackup(backupPath(), dataDir(), kPassphrase, true);
    ASSERT_TRUE(restored.ok()) << restored.error.toStdString();
    ASSERT_FALSE(restored.setAside.isEmpty());
    EXPECT_TRUE(QFileInfo(restored.setAside).fileName().startsWith(QStringLiteral("przed-przywroceniem-")));
    EXPECT_FALSE(backup::restorePending(dataDir()));
    EXPECT_EQ(readAllRows(), backedUp);

    // The set put aside opens as it was, with the rows added after the backup.
    switchTo(restored.setAside);
    EXPECT_EQ(readAllRows(), before);
}

TEST_F(BackupTest, WhatAKilledRunLeftIsRemovedOnlyWhenNoRunHoldsTheFolder)
{
    seedDiagnoses(2);
    const QDir data(dataDir());
    const auto leaveLeftovers = [&] {
        // A working folder of an earlier version's backup and a staged restore never recorded.
        ASSERT_TRUE(data.mkpath(QStringLiteral(".kopia-a1B2c3")));
        writeBytes(data.filePath(QStringLiteral(".kopia-a1B2c3/korvena.db")), "SQLite format 3");
        ASSERT_TRUE(data.mkpath(backup::stagingFolderName()));
        writeBytes(data.filePath(backup::stagingFolderName() + QStringLiteral("/korvena.db")), "SQLite");
    };
    const auto leftovers = [&] {
        return data.entryList({ QStringLiteral(".kopia-*"), backup::stagingFolderName() },
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    leaveLeftovers();
    {
        // Another run (a backup in the window, a restore in a terminal) holds the folder.
        backup::FolderLock running(dataDir());
        ASSERT_TRUE(running.tryLock());
        const backup::Result made = makeBackup();
        EXPECT_EQ(made.status, backup::Status::Refused);
        EXPECT_TRUE(made.error.contains(QStringLiteral("trwa"))) << made.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(backupPath()));
        EXPECT_EQ(backup::restoreBackup(backupPath(), dataDir(), kPassphrase, true).status,
            backup::Status::Refused);

        // A start waits for the run to end instead of tidying under it.
        std::atomic<bool> started = false;
        QString startError = QStringLiteral("not finished");
        std::thread start([&] {
            started = true;
            startError = backup::completePendingRestore(dataDir());
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(leftovers().size(), 2);
        running.unlock();
        start.join();
        EXPECT_EQ(startError, QString());
    }
    EXPECT_EQ(leftovers(), QStringList());

    // The next backup tidies as well, and so does the next restore.
    leaveLeftovers();
    const backup::Result made = makeBackup();
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
    leaveLeftovers();
    DatabaseHelper::instance().close();
    ASSERT_TRUE(backup::restoreBackup(backupPath(), dataDir(), kPassphrase, true).ok());
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_EQ(readAllRows().size(), 2);
}

TEST_F(BackupTest, AJournalThatDoesNotParseStopsTheStartInsteadOfGuessing)
{
    seedDiagnoses(1);
    DatabaseHelper::instance().close();
    writeBytes(QDir(dataDir()).filePath(backup::journalFileName()), "{\"staging\": \"../x\"");
    const QByteArray dbBefore = fileBytes(databasePath());
    EXPECT_FALSE(backup::completePendingRestore(dataDir()).isEmpty());
    EXPECT_EQ(fileBytes(databasePath()), dbBefore);
    writeBytes(QDir(dataDir()).filePath(backup::journalFileName()),
        "{\"staging\":\"restore-staging\",\"aside\":\"../../etc\",\"restored\":[\"korvena.db\"]}");
    EXPECT_FALSE(backup::completePendingRestore(dataDir()).isEmpty());
    EXPECT_EQ(fileBytes(databasePath()), dbBefore);
}

// Files of the first format kept every database in order; the seeds of the fuzz corpus are such files.
TEST_F(BackupTest, FilesOfTheFirstFormatStillVerifyAndRestore)
{
    struct OldFile {
        const char *name;
        int diagnoses;
        QStringList files;
    };
    const OldFile oldFiles[] = {
        { "one_diagnosis.kbk", 1, { QStringLiteral("korvena.db") } },
        { "two_databases.kbk", 2, { QStringLiteral("korvena.db"), QStringLiteral("accounts.db") } },
    };
    const QDir corpus(
        qEnvironmentVariable("KORVENA_TEST_SOURCE_DIR") + QStringLiteral("/fuzz/corpus/backup_file"));
    for (const OldFile &old : oldFiles) {
        SCOPED_TRACE(old.name);
        const QString path = corpus.filePath(QString::fromLatin1(old.name));
        const QByteArray bytes = fileBytes(path);
        ASSERT_GT(bytes.size(), 10);
        ASSERT_EQ(bytes.mid(8, 2), QByteArray("\x01\x00", 2));
        const backup::Result verified = backup::verifyBackup(path, "korvena-fuzz-backup");
        ASSERT_TRUE(verified.ok()) << verified.error.toStdString();
        EXPECT_EQ(verified.summary.diagnoses, old.diagnoses);
        const QString target = _tmp.filePath(QString::fromLatin1(old.name) + QStringLiteral(".dane"));
        const backup::Result restored = backup::restoreBackup(path, target, "korvena-fuzz-backup", false);
        ASSERT_TRUE(restored.ok()) << restored.error.toStdString();
        EXPECT_EQ(restored.summary.files, old.files);
        EXPECT_EQ(restored.summary.diagnoses, old.diagnoses);
    }
}

// The current format, first page last, across several blocks of the copy and both databases.
TEST_F(BackupTest, ANewFileStoresTheFirstPageLastAndRestoresTheSameDatabase)
{
    seedDiagnoses(20);
    const QString longNote = QString::fromLatin1(QByteArray(2'000'000, 'y').toBase64());
    ASSERT_TRUE(DatabaseHelper::instance()
                    .insertPatientSync(QStringLiteral("Długa notatka"),
                        QStringLiteral("{\"name\":\"Długa notatka\",\"notes\":\"%1\"}").arg(longNote))
                    .ok());
    const QMap<qint64, PatientRow> before = readAllRows();
    const backup::Result made = makeBackup();
    ASSERT_TRUE(made.ok()) << made.error.toStdString();
    EXPECT_EQ(fileBytes(backupPath()).mid(8, 2), QByteArray("\x02\x00", 2));

    const QString target = _tmp.filePath(QStringLiteral("odtworzone"));
    const backup::Result restored = backup::restoreBackup(backupPath(), target, kPassphrase, false);
    ASSERT_TRUE(restored.ok()) << restored.error.toStdString();
    switchTo(target);
    EXPECT_EQ(readAllRows(), before);
}

} // namespace
