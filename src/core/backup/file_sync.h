#pragma once

#include <QString>

namespace korvena::backup {

// Durable file operations for the backup and the restore swap (POSIX; elsewhere best effort).

// Flushes a file's or a folder's contents to the disk; false when it cannot be opened or synced.
bool syncPath(const QString &path);
// rename(2) within one file system: atomic, replaces `to`.
bool renameFile(const QString &from, const QString &to);
// True when another process holds SQLite's shared-memory lock of the WAL database `dbPath`,
// i.e. has the database open at this moment.
bool databaseOpenElsewhere(const QString &dbPath);

// Held by whoever backs up or restores a data folder, so that one never tidies away what another is
// still writing. An advisory lock on a file in the folder: the system drops it when its process ends,
// however it ends, so a killed run never leaves the folder locked.
class FolderLock {
public:
    explicit FolderLock(const QString &dataDir);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Without waiting; false when another run holds it (or the folder cannot hold the lock file).
    bool tryLock();
    // Waits up to `timeoutMs` for another run to finish.
    bool lock(int timeoutMs);
    void unlock();
    bool held() const { return _held; }

    static QString fileName();

private:
    QString _path;
    int _fd = -1;
    bool _held = false;
};

} // namespace korvena::backup
