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

} // namespace korvena::backup
