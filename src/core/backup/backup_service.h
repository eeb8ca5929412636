#pragma once

#include "core/backup/encrypted_stream.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvena::backup {

// 0..1 as the work advances; called on the working thread.
using Progress = std::function<void(double)>;

enum class Status {
    Ok,
    // Bad arguments or input that cannot be used (wrong passphrase, altered or truncated file, a folder
    // that is not empty): nothing was changed. The commands exit with 2.
    Refused,
    // The work itself failed (disk full, an unwritable folder); nothing was left half done.
    Failed,
};

struct Summary {
    int diagnoses = 0;
    // created_at of the newest diagnosis, empty when there is none.
    QString newest;
    QStringList files;
};

struct Result {
    Status status = Status::Ok;
    QString error;
    Summary summary;
    // Where --replace moved the databases that were there before (a folder inside the data folder).
    QString setAside;

    bool ok() const { return status == Status::Ok; }
};

// The databases a backup carries, as named in the data folder.
QStringList databaseNames();

// Snapshots every database of `dataDir` with SQLite's online backup (the program may be running) and
// writes them to `outPath` encrypted under `passphrase`. `outPath` appears only when complete.
Result createBackup(const QString &dataDir, const QString &outPath, QByteArrayView passphrase,
    const KdfLimits &limits = {}, const Progress &progress = {});

// Reads the whole file, checks every tag and the integrity of every database in it.
Result verifyBackup(const QString &path, QByteArrayView passphrase, const Progress &progress = {});

// Verifies `path`, then puts its databases into `dataDir`. Without `replace` the folder must hold no
// database; with it the current files move to a dated folder beside them. Interrupted at any point,
// completePendingRestore() at the next start finishes the swap, so the old or the new set is whole.
Result restoreBackup(const QString &path, const QString &dataDir, QByteArrayView passphrase, bool replace,
    const Progress &progress = {});
// The first half of restoreBackup: verified and staged inside `dataDir`, the swap recorded but not done.
// The program uses it and restarts; completePendingRestore() does the swap before anything opens.
Result prepareRestore(const QString &path, const QString &dataDir, QByteArrayView passphrase, bool replace,
    const Progress &progress = {});

// Finishes a restore whose swap was recorded, or removes what an unrecorded one staged. Run before any
// database of `dataDir` is opened. Empty on success (or when nothing was pending).
QString completePendingRestore(const QString &dataDir);
// True when a staged restore waits for completePendingRestore().
bool restorePending(const QString &dataDir);
// Drops a restore that prepareRestore() staged and nothing has swapped yet; false when none was
// waiting or the swap has begun (then only completePendingRestore() may touch the folder).
bool discardPreparedRestore(const QString &dataDir);

// Names inside the data folder (tests look at them).
QString stagingFolderName();
QString journalFileName();

} // namespace korvena::backup
