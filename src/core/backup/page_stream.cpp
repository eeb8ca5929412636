/*
 * Shows SQLite a database file that is in fact a PageStream, so a copy can be handed on block by
 * block without holding the whole file. A private VFS maps each registered name to its stream.
 * write() takes the pager's pages, and next() gives a consumer finished blocks in file order. The
 * first page is kept apart in _headBytes, and head() gives it out only after a complete copy. With
 * asCopied a block may be handed as soon as all its pages are in, and memory stays within
 * _maxBuffered; otherwise blocks are handed only after finishWriting(). Any write, read or
 * truncate that reaches a block already handed breaks the stream, and next() and failed() report
 * it.
 */
#include "core/backup/page_stream.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>

namespace korvena::backup {

namespace {

// SQLite never writes the page holding this offset (its lock byte) and reads it as zeros.
constexpr qint64 kPendingByte = 0x40000000;

// Lets vfsOpen find a stream from the name SQLite passes to xOpen; streams add and remove
// themselves under registryMutex.
std::mutex registryMutex;
std::map<std::string, PageStream *> &registry()
{
    static std::map<std::string, PageStream *> streams;
    return streams;
}

// SQLite allocates szOsFile bytes per open file and passes them as a sqlite3_file; base must stay
// first so the pointer can be reinterpreted.
struct StreamFile {
    sqlite3_file base;
    PageStream *stream;
};

PageStream *streamOf(sqlite3_file *file)
{
    return reinterpret_cast<StreamFile *>(file)->stream;
}

// The stream outlives the connection and is released by its own destructor, so closing does
// nothing.
int fileClose(sqlite3_file *)
{
    return SQLITE_OK;
}

int fileRead(sqlite3_file *file, void *data, int bytes, sqlite3_int64 offset)
{
    return streamOf(file)->read(data, bytes, offset);
}

int fileWrite(sqlite3_file *file, const void *data, int bytes, sqlite3_int64 offset)
{
    return streamOf(file)->write(data, bytes, offset);
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return streamOf(file)->truncate(size);
}

int fileSync(sqlite3_file *, int)
{
    return SQLITE_OK;
}

// Reports the highest offset written so far, not the final size, so SQLite sees a file that grows
// as it writes.
int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    *size = streamOf(file)->fileSize();
    return SQLITE_OK;
}

// One connection writes the file and nobody else sees it: locks are not needed.
int fileLock(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int fileCheckReserved(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

// SQLITE_NOTFOUND tells SQLite that no file-control opcode is handled here.
int fileControl(sqlite3_file *, int, void *)
{
    return SQLITE_NOTFOUND;
}

int fileSectorSize(sqlite3_file *)
{
    return 4096;
}

int fileCharacteristics(sqlite3_file *)
{
    return SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_POWERSAFE_OVERWRITE | SQLITE_IOCAP_SAFE_APPEND
        | SQLITE_IOCAP_SEQUENTIAL;
}

// Version 1: no shared memory (so no WAL) and no memory map of the destination.
const sqlite3_io_methods kMethods = { 1, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize,
    fileLock, fileLock, fileCheckReserved, fileControl, fileSectorSize, fileCharacteristics, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr };

// pMethods is cleared first so SQLite does not call xClose after a failed open. Only a main
// database whose name is registered opens, and its file then forwards every call to that stream.
int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    file->pMethods = nullptr;
    // Only the database itself: its journal is off and the backup needs no temporary file.
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB))
        return SQLITE_CANTOPEN;
    std::lock_guard lock(registryMutex);
    const auto found = registry().find(name);
    if (found == registry().end())
        return SQLITE_CANTOPEN;
    auto *streamFile = reinterpret_cast<StreamFile *>(file);
    streamFile->stream = found->second;
    file->pMethods = &kMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

// Nothing exists on disk to delete.
int vfsDelete(sqlite3_vfs *, const char *, int)
{
    return SQLITE_OK;
}

int vfsAccess(sqlite3_vfs *, const char *, int, int *result)
{
    *result = 0; // no journal or -wal beside the file, ever
    return SQLITE_OK;
}

// Names are registry keys, not paths, so they pass through unchanged, cut to `size`.
int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

// Registers the VFS once, on first use, as a copy of the default VFS; the 0 keeps it from becoming
// the default. The function-local static runs the setup once even when streams are built on
// several threads.
sqlite3_vfs *streamVfs()
{
    static sqlite3_vfs *vfs = [] {
        static sqlite3_vfs own = *sqlite3_vfs_find(nullptr); // time, sleep and randomness from it
        // Version 1 makes SQLite ignore the later hooks inherited from the copied default VFS.
        own.iVersion = 1;
        // Room for the stream pointer in each open file.
        own.szOsFile = sizeof(StreamFile);
        own.mxPathname = 256;
        own.pNext = nullptr;
        own.zName = "korvena-page-stream";
        own.pAppData = nullptr;
        own.xOpen = vfsOpen;
        own.xDelete = vfsDelete;
        own.xAccess = vfsAccess;
        own.xFullPathname = vfsFullPathname;
        own.xDlOpen = nullptr;
        own.xDlError = nullptr;
        own.xDlSym = nullptr;
        own.xDlClose = nullptr;
        sqlite3_vfs_register(&own, 0);
        return &own;
    }();
    return vfs;
}

} // namespace

// Also registers the VFS if no stream has done so yet.
const char *PageStream::vfsName()
{
    return streamVfs()->zName;
}

// Negative sizes become 0, page sizes below 512 become 512, and the buffer limit is at least two
// blocks. The head is the first page, or the whole file if smaller. The rest is cut into blocks of
// kBlockBytes, so a size of _head + 2.5 × kBlockBytes gives three blocks, the last half full.
PageStream::PageStream(qint64 size, int pageSize, bool asCopied, qint64 maxBuffered)
    : _size(std::max<qint64>(size, 0))
    , _pageSize(std::max(pageSize, 512))
    , _head(std::min<qint64>(_size, _pageSize))
    , _asCopied(asCopied)
    , _maxBuffered(std::max<qint64>(maxBuffered, 2 * kBlockBytes))
{
    static std::atomic<unsigned> counter = 0;
    // A name unique within the process, under which SQLite will be told to open this stream.
    _name = "page-stream-" + QByteArray::number(++counter);
    _headBytes = QByteArray(qsizetype(_head), '\0');
    const qint64 body = _size - _head;
    _blocks.resize(std::size_t((body + kBlockBytes - 1) / kBlockBytes));
    streamVfs();
    std::lock_guard lock(registryMutex);
    registry()[_name.toStdString()] = this;
}

PageStream::~PageStream()
{
    std::lock_guard lock(registryMutex);
    registry().erase(_name.toStdString());
}

// kBlockBytes, except for the last block, which holds what is left of the body.
qsizetype PageStream::blockLength(std::size_t index) const
{
    return qsizetype(std::min<qint64>(kBlockBytes, _size - _head - qint64(index) * kBlockBytes));
}

// Complete once every page slot is set; a block never allocated is never complete.
bool PageStream::complete(std::size_t index) const
{
    const Block &block = _blocks[index];
    return block.data && block.pagesWritten == int(block.written.size());
}

// Fails the SQLite write and wakes any waiting consumer, whose next() then returns false.
int PageStream::breakOrder()
{
    _outOfOrder = true;
    _changed.notify_all();
    return SQLITE_IOERR_WRITE;
}

// Allocates a block's buffer on first touch, from _spare or fresh. In asCopied mode it first waits
// while one more block would pass _maxBuffered, but only while the consumer has a complete block
// to take; otherwise the wait could never end. *ok false means the write cannot go on.
PageStream::Block &PageStream::blockFor(std::size_t index, std::unique_lock<std::mutex> &lock, bool *ok)
{
    Block &block = _blocks[index];
    *ok = true;
    if (block.data)
        return block;
    if (_asCopied) {
        // Waiting is sound only when the reader can go on; else the pages came in an order the stream
        // cannot hold within its memory.
        while (!_cancelled && _buffered + kBlockBytes > _maxBuffered) {
            if (_handed >= _blocks.size() || !complete(_handed)) {
                *ok = false;
                return block;
            }
            _changed.wait(lock);
        }
        if (_cancelled) {
            *ok = false;
            return block;
        }
    }
    if (!_spare.empty()) {
        block.data = std::move(_spare.back());
        _spare.pop_back();
    } else {
        block.data = std::make_unique_for_overwrite<char[]>(std::size_t(kBlockBytes));
    }
    _buffered += kBlockBytes;
    const qsizetype length = blockLength(index);
    // One flag per page, so block completion can be counted.
    block.written.assign(std::size_t(length / _pageSize), false);
    block.pagesWritten = 0;
    const qint64 start = _head + qint64(index) * kBlockBytes;
    // SQLite never writes the page holding kPendingByte, so that page is pre-zeroed and counted as
    // written; otherwise its block could never complete.
    if (kPendingByte >= start && kPendingByte < start + length) {
        const qsizetype at = qsizetype(kPendingByte - start);
        std::memset(block.data.get() + at, 0, std::size_t(_pageSize));
        block.written[std::size_t(at / _pageSize)] = true;
        ++block.pagesWritten;
    }
    return block;
}

// Only whole, aligned pages within the size are accepted. The first page goes to _headBytes and
// may be rewritten at any time, since next() never hands it out.
int PageStream::write(const void *data, int bytes, qint64 offset)
{
    std::unique_lock lock(_mutex);
    if (_cancelled)
        return SQLITE_IOERR_WRITE;
    // SQLite's pager writes whole pages of the size the backup copies; anything else is not a copy.
    if (bytes != _pageSize || offset < 0 || offset % _pageSize != 0 || offset + bytes > _size)
        return breakOrder();
    // _extent is the length SQLite sees through fileSize() and read().
    _extent = std::max(_extent, offset + bytes);
    if (offset < _head) {
        std::memcpy(_headBytes.data(), data, std::size_t(bytes));
        _headWritten = true;
        return SQLITE_OK;
    }
    const std::size_t index = std::size_t((offset - _head) / kBlockBytes);
    if (index < _handed)
        return breakOrder();
    bool ok = false;
    Block &block = blockFor(index, lock, &ok);
    if (!ok)
        return _cancelled ? SQLITE_IOERR_WRITE : breakOrder();
    const qsizetype at = qsizetype(offset - _head - qint64(index) * kBlockBytes);
    std::memcpy(block.data.get() + at, data, std::size_t(bytes));
    const std::size_t page = std::size_t(at / _pageSize);
    // Each page is counted once, so rewriting a page cannot complete a block early. The consumer
    // is woken only when the block it waits for completes.
    if (!block.written[page]) {
        block.written[page] = true;
        if (++block.pagesWritten == int(block.written.size()) && index == _handed)
            _changed.notify_all();
    }
    return SQLITE_OK;
}

// Serves what was written and zeros elsewhere. Past _extent it returns SQLITE_IOERR_SHORT_READ
// with the rest zero-filled, as SQLite expects.
int PageStream::read(void *data, int bytes, qint64 offset)
{
    std::lock_guard lock(_mutex);
    if (bytes < 0 || offset < 0)
        return SQLITE_IOERR_READ;
    auto *out = static_cast<char *>(data);
    std::memset(out, 0, std::size_t(bytes));
    for (qint64 at = offset; at < offset + bytes && at < _extent;) {
        if (at < _head) {
            const qint64 take = std::min(offset + bytes, _head) - at;
            std::memcpy(out + (at - offset), _headBytes.constData() + at, std::size_t(take));
            at += take;
            continue;
        }
        const std::size_t index = std::size_t((at - _head) / kBlockBytes);
        // A handed block's buffer may already be back in _spare, so the read cannot be answered
        // and the stream counts as out of order.
        if (index < _handed) {
            _outOfOrder = true;
            _changed.notify_all();
            return SQLITE_IOERR_READ;
        }
        // Page by page: a page not written yet reads as zeros, as a hole in a file does.
        const Block &block = _blocks[index];
        const qint64 start = _head + qint64(index) * kBlockBytes;
        // End of the page holding `at`, so each step copies at most one page; e.g. at = start +
        // 5000 with 4096-byte pages gives pageEnd = start + 8192.
        const qint64 pageEnd = start + (at - start) / _pageSize * _pageSize + _pageSize;
        const qint64 take = std::min(offset + bytes, pageEnd) - at;
        if (block.data && block.written[std::size_t((at - start) / _pageSize)])
            std::memcpy(out + (at - offset), block.data.get() + (at - start), std::size_t(take));
        at += take;
    }
    return offset + bytes <= _extent ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}

int PageStream::truncate(qint64 size)
{
    std::lock_guard lock(_mutex);
    if (size >= _extent)
        return SQLITE_OK;
    // Nothing the backup wrote may be taken back.
    _outOfOrder = true;
    _changed.notify_all();
    return SQLITE_IOERR_TRUNCATE;
}

qint64 PageStream::fileSize() const
{
    std::lock_guard lock(_mutex);
    return _extent;
}

// The copy counts only if the caller says so, the extent reached the full size, the head was
// written when there is one, and every block not yet handed is complete.
void PageStream::finishWriting(bool copied)
{
    std::lock_guard lock(_mutex);
    _finished = true;
    _copied = copied && _extent == _size && (_head == 0 || _headWritten);
    for (std::size_t i = 0; _copied && i < _blocks.size(); ++i)
        _copied = i < _handed || complete(i);
    _changed.notify_all();
}

// Writes fail from now on, blockFor stops waiting, and next() returns false.
void PageStream::cancel()
{
    std::lock_guard lock(_mutex);
    _cancelled = true;
    _changed.notify_all();
}

// Gives the consumer the next block in order, waiting until it is complete and, without asCopied,
// until finishWriting(). The view lasts only until the following call, which returns the previous
// buffer to _spare. Returns false at the end or on any failure.
bool PageStream::next(QByteArrayView *block)
{
    std::unique_lock lock(_mutex);
    if (_handed > 0 && _blocks[_handed - 1].data) {
        _spare.push_back(std::move(_blocks[_handed - 1].data));
        _buffered -= kBlockBytes;
        _changed.notify_all();
    }
    for (;;) {
        if (_cancelled || _outOfOrder || (_finished && !_copied))
            return false;
        // All blocks handed: the end comes only with finishWriting(), which may still mark the
        // copy failed.
        if (_handed >= _blocks.size()) {
            if (_finished)
                return false;
        } else if (complete(_handed) && (_asCopied || _finished)) {
            break;
        }
        _changed.wait(lock);
    }
    *block = QByteArrayView(_blocks[_handed].data.get(), blockLength(_handed));
    ++_handed;
    return true;
}

// Empty until a complete copy is finished.
QByteArray PageStream::head() const
{
    std::lock_guard lock(_mutex);
    return _finished && _copied ? _headBytes : QByteArray();
}

// The same conditions that make next() return false, apart from the normal end.
bool PageStream::failed() const
{
    std::lock_guard lock(_mutex);
    return _cancelled || _outOfOrder || (_finished && !_copied);
}

bool PageStream::outOfOrder() const
{
    std::lock_guard lock(_mutex);
    return _outOfOrder;
}

} // namespace korvena::backup
