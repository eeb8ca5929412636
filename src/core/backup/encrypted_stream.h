#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <sodium.h>

#include <array>
#include <cstdint>
#include <future>
#include <memory>

namespace korvena::backup {

// Argon2id cost of the passphrase key. Files carry the values they were written with.
// A backup leaves the computer and can be attacked offline for as long as anyone likes, and the key is
// derived once per backup or restore, not at every sign-in: the moderate cost (256 MiB, about half a
// second) buys far more than it costs there.
struct KdfLimits {
    unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_MODERATE;
    std::size_t memLimit = crypto_pwhash_MEMLIMIT_MODERATE;
};

// A backup file:
//   header  "KRVNBKUP" | u16 version | u8 algorithm | u8 0 | u64 ops | u64 mem | salt[16] | u32 chunk size
//           | secret-stream header[24] | key check[32]
//   chunks  u32 length | XChaCha20-Poly1305 secret-stream message (the header as associated data)
// The last chunk carries the FINAL tag and nothing may follow it. Integers are little-endian.
// The key check (BLAKE2b of the header under a second half of the derived key) tells a wrong
// passphrase from an altered file.
// Large chunks keep the per-chunk cost (length, tag, a system call) out of the figure.
inline constexpr std::size_t kChunkSize = 1024 * 1024;
// Version 2 stores a database's first page after the rest of it (the manifest says how many bytes);
// version 1 files, every file in order, are still read.
inline constexpr std::uint16_t kFormatVersion = 2;
inline constexpr std::uint16_t kOldestFormatVersion = 1;

// Writes the encrypted stream to a temporary file beside `path` and renames it into place on finish().
// Anything else (an error, destruction before finish) removes the temporary file.
class EncryptedWriter {
public:
    EncryptedWriter();
    ~EncryptedWriter();
    EncryptedWriter(const EncryptedWriter &) = delete;
    EncryptedWriter &operator=(const EncryptedWriter &) = delete;

    // Empty on success, else a Polish reason.
    QString begin(const QString &path, QByteArrayView passphrase, KdfLimits limits);
    QString write(QByteArrayView plain);
    // Ends the chunk being filled, so that the next whole chunks go to the cipher without a copy.
    QString flush();
    QString finish();

private:
    QString pushChunk(QByteArrayView plain, bool final);
    // Waits for the chunk being written; false when that write failed.
    bool writeDone();
    void discard();

    QString _path;
    QString _tempPath;
    QFile _file;
    QByteArray _header;
    QByteArray _pending;
    // One chunk is written by a second thread while the next is encrypted into the other buffer.
    std::array<QByteArray, 2> _out;
    int _nextOut = 0;
    std::future<bool> _writing;
    crypto_secretstream_xchacha20poly1305_state _state {};
    bool _open = false;
};

// Reads and authenticates a backup file chunk by chunk.
class EncryptedReader {
public:
    ~EncryptedReader();

    enum class Failure { None, Unreadable, NotABackup, WrongPassphrase, Damaged, Truncated };

    // Reads the header and derives the key; false with failure() and error() set on a problem.
    bool open(const QString &path, QByteArrayView passphrase);
    // The next plain chunk. False at the end (atEnd()) or on a failure.
    bool next(QByteArray *plain);
    bool atEnd() const { return _finished; }

    Failure failure() const { return _failure; }
    QString error() const { return _error; }
    qint64 fileSize() const { return _size; }
    qint64 position() const { return _file.pos(); }

private:
    bool fail(Failure failure, QString error);

    QFile _file;
    QByteArray _header;
    QByteArray _cipher;
    crypto_secretstream_xchacha20poly1305_state _state {};
    qint64 _size = 0;
    std::uint32_t _chunkSize = 0;
    int _chunkIndex = 0;
    bool _finished = false;
    Failure _failure = Failure::None;
    QString _error;
};

} // namespace korvena::backup
