#include "core/backup/file_sync.h"

#include <QFile>

#include <QDir>
#include <QThread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cstdio>

namespace korvena::backup {

bool syncPath(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool renameFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool databaseOpenElsewhere(const QString &dbPath)
{
#ifdef Q_OS_UNIX
    // Every connection to a WAL database keeps a read lock on byte 128 of the -shm file
    // (SQLite's "DMS" slot) for as long as it is open.
    const int fd = ::open(QFile::encodeName(dbPath + QStringLiteral("-shm")).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe { };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 128;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
#else
    Q_UNUSED(dbPath);
    return false;
#endif
}

FolderLock::FolderLock(const QString &dataDir)
    : _path(QDir(dataDir).filePath(fileName()))
{
}

FolderLock::~FolderLock()
{
    unlock();
}

QString FolderLock::fileName()
{
    return QStringLiteral("kopia-zapasowa.lock");
}

bool FolderLock::tryLock()
{
    if (_held)
        return true;
#ifdef Q_OS_UNIX
    if (_fd < 0)
        _fd = ::open(QFile::encodeName(_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (_fd < 0)
        return false;
    // flock, not fcntl: it also keeps out a second run inside the same process.
    _held = ::flock(_fd, LOCK_EX | LOCK_NB) == 0;
#else
    _held = true;
#endif
    return _held;
}

bool FolderLock::lock(int timeoutMs)
{
    for (int waited = 0;; waited += 50) {
        if (tryLock())
            return true;
        if (waited >= timeoutMs || _fd < 0)
            return false;
        QThread::msleep(50);
    }
}

void FolderLock::unlock()
{
#ifdef Q_OS_UNIX
    if (_fd >= 0)
        ::close(_fd); // drops the lock with the descriptor
#endif
    _fd = -1;
    _held = false;
}

} // namespace korvena::backup
