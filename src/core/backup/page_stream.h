#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace korvena::backup {

// The destination of one SQLite online backup, a file of a small VFS of its own: the pages SQLite
// writes are handed on in file order, in blocks, while the backup still runs, so the cipher works
// beside the copy and no copy of the whole database is ever held. The first `headBytes()` (page 1)
// are kept apart and read only when the backup has ended: SQLite rewrites page 1 as it finishes.
//
// Handing a block on is sound only while SQLite writes each page once. Anything else (a page written
// again after its block went on, a read of it, a file that shrinks) breaks the stream; with
// `asCopied` false the blocks wait for the end of the backup instead, and any order of writes is
// taken.
class PageStream {
public:
    static constexpr qsizetype kBlockBytes = 1024 * 1024;

    // `size` and `pageSize`: the source's, read in the transaction the backup copies.
    PageStream(qint64 size, int pageSize, bool asCopied, qint64 maxBuffered = 256 * kBlockBytes);
    ~PageStream();
    PageStream(const PageStream &) = delete;
    PageStream &operator=(const PageStream &) = delete;

    // Open this name with vfsName() as the backup's destination; one connection at a time.
    QByteArray fileName() const { return _name; }
    static const char *vfsName();

    qint64 size() const { return _size; }
    qint64 headBytes() const { return _head; }

    // The copier: the backup ended, whole (`copied`) or not. Wakes the reader.
    void finishWriting(bool copied);
    // Either side gives up; the other is woken and fails.
    void cancel();

    // The reader: the next block of the bytes after the head, in order, once all its pages are
    // written. The block stays valid until the next call. False at the end or on a failure (failed()).
    bool next(QByteArrayView *block);
    // The head as the backup left it; only after next() returned false without a failure.
    QByteArray head() const;
    bool failed() const;
    // True when SQLite wrote in a way the stream cannot hand on as copied (see above).
    bool outOfOrder() const;

    // The VFS file's calls (SQLite result codes).
    int write(const void *data, int bytes, qint64 offset);
    int read(void *data, int bytes, qint64 offset);
    int truncate(qint64 size);
    qint64 fileSize() const;

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::vector<bool> written;
        int pagesWritten = 0;
    };
    bool complete(std::size_t index) const;
    Block &blockFor(std::size_t index, std::unique_lock<std::mutex> &lock, bool *ok);
    qsizetype blockLength(std::size_t index) const;
    int breakOrder();

    const qint64 _size;
    const int _pageSize;
    const qint64 _head;
    const bool _asCopied;
    const qint64 _maxBuffered;
    QByteArray _name;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    QByteArray _headBytes;
    bool _headWritten = false;
    std::vector<Block> _blocks;
    std::vector<std::unique_ptr<char[]>> _spare;
    qint64 _buffered = 0;
    qint64 _extent = 0;
    // Blocks before this one were handed on (the one just before may still be read).
    std::size_t _handed = 0;
    bool _finished = false;
    bool _copied = false;
    bool _cancelled = false;
    bool _outOfOrder = false;
};

} // namespace korvena::backup
