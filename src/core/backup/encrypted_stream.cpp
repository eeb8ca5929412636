/*
 * Writes and reads the passphrase-protected backup format. EncryptedWriter derives two keys from
 * the passphrase with Argon2id and writes a header ending in a keyed BLAKE2b check. It then
 * encrypts the caller's bytes in secret-stream chunks, each written by a background task while the
 * next is encrypted, and in finish() renames the temporary file onto the target. The header bytes
 * are the associated data of every chunk, so changing any of them fails authentication.
 * EncryptedReader range-checks the same header and verifies the key check before starting the
 * stream, then pulls chunks in order until the FINAL tag, which must end the file. The call order
 * is begin, then write or flush any number of times, then finish; for reading, open, then next
 * until it returns false.
 */
#include "core/backup/encrypted_stream.h"

#include "core/backup/file_sync.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace korvena::backup {

namespace {

// The first eight header bytes; open() rejects any file that does not start with them.
constexpr char kMagic[8] = { 'K', 'R', 'V', 'N', 'B', 'K', 'U', 'P' };
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t kStreamHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
constexpr std::size_t kCheckBytes = 32;
// 8 + 2 + 1 + 1 + 8 + 8 + 16 + 4 = 48, so the secret-stream header starts at offset 48 and the key
// check at 72; kHeaderBytes is 104.
constexpr std::size_t kFixedBytes = 8 + 2 + 1 + 1 + 8 + 8 + kSaltBytes + 4; // up to the stream header
constexpr std::size_t kHeaderBytes = kFixedBytes + kStreamHeaderBytes + kCheckBytes;
constexpr std::size_t kKeyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
// Largest chunk size the reader accepts from a header, so a damaged size field cannot make next()
// allocate without bound.
constexpr std::uint32_t kMaxChunkSize = 4 * 1024 * 1024;
static_assert(kSaltBytes == 16 && kStreamHeaderBytes == 24);

// Appends the low `bytes` bytes of `value`, least significant first; e.g. 2 with bytes = 2 appends
// 0x02 0x00.
void putLe(QByteArray &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// Inverse of putLe; the cast to unsigned char keeps bytes above 0x7f from sign-extending into the
// higher bits.
std::uint64_t getLe(const char *data, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(data[i])) << (8 * i);
    return value;
}

// Stream key and check key from the passphrase; wiped by the destructor.
struct DerivedKeys {
    // One Argon2id output twice the stream key size, split in half: the first half is the stream
    // key, the second the check key.
    std::array<unsigned char, 2 * kKeyBytes> bytes {};
    ~DerivedKeys() { sodium_memzero(bytes.data(), bytes.size()); }
    const unsigned char *streamKey() const { return bytes.data(); }
    const unsigned char *checkKey() const { return bytes.data() + kKeyBytes; }

    // Both keys come from one derivation over the salt and limits; false when libsodium refuses,
    // as when memLimit bytes cannot be allocated.
    bool derive(QByteArrayView passphrase, const unsigned char *salt, KdfLimits limits)
    {
        return crypto_pwhash(bytes.data(), bytes.size(), passphrase.data(),
                   static_cast<unsigned long long>(passphrase.size()), salt, limits.opsLimit, limits.memLimit,
                   crypto_pwhash_ALG_ARGON2ID13)
            == 0;
    }
};

// Keyed BLAKE2b of every header byte before the check. The writer appends it and the reader
// recomputes it, so a match shows the passphrase yields the same keys over an unchanged header.
QByteArray keyCheck(const QByteArray &headerWithoutCheck, const DerivedKeys &keys)
{
    QByteArray check(int(kCheckBytes), Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(check.data()), kCheckBytes,
        reinterpret_cast<const unsigned char *>(headerWithoutCheck.constData()),
        std::size_t(headerWithoutCheck.size()), keys.checkKey(), kKeyBytes);
    return check;
}

// Moves Qt's buffered bytes to the descriptor, then on Unix fsyncs it so the data is on disk
// before finish() renames the file; elsewhere only the flush happens.
bool syncFile(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

} // namespace

EncryptedWriter::EncryptedWriter() = default;

// Removes the temporary file unless finish() already renamed it and cleared _tempPath.
EncryptedWriter::~EncryptedWriter()
{
    discard();
}

// With no write in flight this returns true; otherwise it waits for the task and returns its
// result. get() leaves the future invalid, so a second call returns true.
bool EncryptedWriter::writeDone()
{
    return !_writing.valid() || _writing.get();
}

// Waits for the write task first, because it still uses _file and an _out buffer; then deletes the
// temporary file and wipes the stream state and any pending plaintext. A second call finds nothing
// left to remove.
void EncryptedWriter::discard()
{
    writeDone();
    if (_file.isOpen())
        _file.close();
    if (!_tempPath.isEmpty())
        QFile::remove(_tempPath);
    _tempPath.clear();
    _open = false;
    sodium_memzero(&_state, sizeof _state);
    if (!_pending.isEmpty())
        sodium_memzero(_pending.data(), std::size_t(_pending.size()));
    _pending.clear();
}

QString EncryptedWriter::begin(const QString &path, QByteArrayView passphrase, KdfLimits limits)
{
    // sodium_init returns 1 when already initialised, so only a negative result is an error and
    // repeated begin calls pass.
    if (sodium_init() < 0)
        return QStringLiteral("nie można uruchomić biblioteki kryptograficznej");
    _path = path;
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return QStringLiteral("folder %1 nie istnieje").arg(QDir::toNativeSeparators(folder.path()));

    // A name no other writer picks; never the target's own name, so a failure leaves nothing under it.
    for (int attempt = 0; attempt < 16 && !_file.isOpen(); ++attempt) {
        // The target's name behind a dot plus eight hex digits; NewOnly makes open fail if that
        // name already exists, so up to 16 names are tried.
        _tempPath = folder.filePath(QStringLiteral(".%1.%2.tmp")
                                        .arg(target.fileName())
                                        .arg(randombytes_uniform(0x7fffffff), 8, 16, QLatin1Char('0')));
        _file.setFileName(_tempPath);
        if (!_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            _tempPath.clear();
    }
    if (!_file.isOpen())
        return QStringLiteral("nie można utworzyć pliku w folderze %1: %2")
            .arg(QDir::toNativeSeparators(folder.path()), _file.errorString());
    // Owner-only access on the temporary file, which the rename carries to the target.
    _file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A fresh salt for each backup, stored in the header so the reader can repeat the derivation.
    std::array<unsigned char, kSaltBytes> salt {};
    randombytes_buf(salt.data(), salt.size());
    DerivedKeys keys;
    if (!keys.derive(passphrase, salt.data(), limits)) {
        discard();
        return QStringLiteral("za mało pamięci na wyprowadzenie klucza z hasła");
    }

    // Built in the kFixedBytes layout, then the stream header from init_push, then the key check
    // computed over everything before it.
    _header = QByteArray(kMagic, sizeof kMagic);
    putLe(_header, kFormatVersion, 2);
    putLe(_header, crypto_pwhash_ALG_ARGON2ID13, 1);
    // The byte after the algorithm is always written as zero.
    putLe(_header, 0, 1);
    putLe(_header, limits.opsLimit, 8);
    putLe(_header, limits.memLimit, 8);
    _header.append(reinterpret_cast<const char *>(salt.data()), int(salt.size()));
    putLe(_header, kChunkSize, 4);
    unsigned char streamHeader[kStreamHeaderBytes];
    crypto_secretstream_xchacha20poly1305_init_push(&_state, streamHeader, keys.streamKey());
    _header.append(reinterpret_cast<const char *>(streamHeader), int(kStreamHeaderBytes));
    _header.append(keyCheck(_header, keys));

    if (_file.write(_header) != _header.size()) {
        const QString reason = _file.errorString();
        discard();
        return QStringLiteral("nie można zapisać kopii: %1").arg(reason);
    }
    // _open gates write, flush and finish, and is set only once the whole header has been written.
    _open = true;
    return {};
}

// Encrypts one chunk into the other output buffer as a 4-byte little-endian length followed by the
// ciphertext. The ciphertext is the plaintext plus ABYTES (17), so a full 1 MiB chunk gives a
// length of 1048593.
QString EncryptedWriter::pushChunk(QByteArrayView plain, bool final)
{
    QByteArray &out = _out[std::size_t(_nextOut)];
    // Alternates buffers: the buffer being filled is never the one the write in flight reads.
    _nextOut ^= 1;
    out.resize(4 + plain.size() + qsizetype(crypto_secretstream_xchacha20poly1305_ABYTES));
    unsigned long long cipherSize = 0;
    crypto_secretstream_xchacha20poly1305_push(&_state, reinterpret_cast<unsigned char *>(out.data() + 4),
        &cipherSize, reinterpret_cast<const unsigned char *>(plain.data()),
        static_cast<unsigned long long>(plain.size()),
        reinterpret_cast<const unsigned char *>(_header.constData()),
        static_cast<unsigned long long>(_header.size()),
        final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
    for (int i = 0; i < 4; ++i)
        out[i] = char((cipherSize >> (8 * i)) & 0xff);
    // The previous write is waited for only after encrypting, so encryption overlaps the disk
    // write.
    if (!writeDone()) {
        const QString reason = _file.errorString();
        discard();
        return QStringLiteral("nie można zapisać kopii: %1").arg(reason);
    }
    // `out` is captured by reference; that buffer is refilled only two calls later, after
    // writeDone has waited for this task.
    _writing = std::async(std::launch::async, [this, &out] { return _file.write(out) == out.size(); });
    return {};
}

// Collects the caller's bytes into kChunkSize chunks and encrypts a chunk only when it is full, so
// only flush() or finish() produce shorter chunks. An empty view writes nothing.
QString EncryptedWriter::write(QByteArrayView plain)
{
    if (!_open)
        return QStringLiteral("kopia nie jest otwarta do zapisu");
    const auto chunk = qsizetype(kChunkSize);
    while (!plain.isEmpty()) {
        // Whole chunks of the caller's bytes go straight into the cipher; only a tail is copied.
        if (_pending.isEmpty() && plain.size() >= chunk) {
            if (QString error = pushChunk(plain.first(chunk), false); !error.isEmpty())
                return error;
            plain = plain.sliced(chunk);
            continue;
        }
        // Tops _pending up to one chunk. E.g. with 300 KiB pending and 2 MiB given, 724 KiB is
        // taken here and the chunk is pushed. The next pass pushes 1 MiB straight from the caller,
        // and the last 300 KiB becomes the new tail.
        const qsizetype take = std::min(chunk - _pending.size(), plain.size());
        _pending.append(plain.data(), take);
        plain = plain.sliced(take);
        if (_pending.size() == chunk) {
            if (QString error = pushChunk(_pending, false); !error.isEmpty())
                return error;
            // The plaintext copy is wiped before the buffer is reused.
            sodium_memzero(_pending.data(), std::size_t(_pending.size()));
            _pending.clear();
        }
    }
    return {};
}

// Pushes a partial chunk as an ordinary message, so the reader must accept chunks shorter than the
// chunk size; with nothing pending it does nothing.
QString EncryptedWriter::flush()
{
    if (!_open)
        return QStringLiteral("kopia nie jest otwarta do zapisu");
    if (_pending.isEmpty())
        return {};
    if (QString error = pushChunk(_pending, false); !error.isEmpty())
        return error;
    sodium_memzero(_pending.data(), std::size_t(_pending.size()));
    _pending.clear();
    return {};
}

QString EncryptedWriter::finish()
{
    if (!_open)
        return QStringLiteral("kopia nie jest otwarta do zapisu");
    // The last chunk carries TAG_FINAL even when _pending is empty; it is then a 17-byte
    // ciphertext, and the reader needs it to reach atEnd().
    if (QString error = pushChunk(_pending, true); !error.isEmpty())
        return error;
    sodium_memzero(_pending.data(), std::size_t(_pending.size()));
    _pending.clear();
    // The last write must have succeeded and the file been synced before the rename, so the target
    // never names a partly written file.
    if (!writeDone() || !syncFile(_file)) {
        const QString reason = _file.errorString();
        discard();
        return QStringLiteral("nie można zapisać kopii na dysk: %1").arg(reason);
    }
    _file.close();
    if (!renameFile(_tempPath, _path)) {
        discard();
        return QStringLiteral("nie można zapisać kopii jako %1").arg(QDir::toNativeSeparators(_path));
    }
    // Clearing _tempPath keeps discard() in the destructor from deleting the renamed file; syncing
    // the folder makes the rename itself durable.
    _tempPath.clear();
    _open = false;
    syncPath(QFileInfo(_path).absolutePath());
    sodium_memzero(&_state, sizeof _state);
    return {};
}

// The stream state holds key material, so it is wiped.
EncryptedReader::~EncryptedReader()
{
    sodium_memzero(&_state, sizeof _state);
}

// Stores the kind and message and returns false, so callers can `return fail(...)`; next() refuses
// to go on once a failure is set.
bool EncryptedReader::fail(Failure failure, QString error)
{
    _failure = failure;
    _error = std::move(error);
    return false;
}

// The checks run in order: magic, full header length, version, KDF parameters and chunk size, key
// check, and only then stream initialisation. Any failure leaves next() returning false.
bool EncryptedReader::open(const QString &path, QByteArrayView passphrase)
{
    if (sodium_init() < 0)
        return fail(Failure::Unreadable, QStringLiteral("nie można uruchomić biblioteki kryptograficznej"));
    _file.setFileName(path);
    if (!_file.open(QIODevice::ReadOnly))
        return fail(Failure::Unreadable,
            QStringLiteral("nie można odczytać pliku %1: %2")
                .arg(QDir::toNativeSeparators(path), _file.errorString()));
    // _size and position() together let callers report progress.
    _size = _file.size();
    // A short read counts as NotABackup when even the magic is missing, otherwise as Truncated.
    _header = _file.read(qint64(kHeaderBytes));
    if (_header.size() < qsizetype(sizeof kMagic)
        || std::memcmp(_header.constData(), kMagic, sizeof kMagic) != 0)
        return fail(Failure::NotABackup, QStringLiteral("to nie jest plik kopii zapasowej Korveny"));
    if (_header.size() != qsizetype(kHeaderBytes))
        return fail(Failure::Truncated, QStringLiteral("kopia jest niekompletna (ucięty nagłówek)"));

    const char *h = _header.constData();
    // Offsets follow the layout: version at 8, algorithm at 10, ops at 12, mem at 20, salt at 28,
    // chunk size at 44.
    const auto version = std::uint16_t(getLe(h + 8, 2));
    if (version < kOldestFormatVersion || version > kFormatVersion)
        return fail(Failure::NotABackup,
            QStringLiteral(
                "nieobsługiwana wersja kopii zapasowej (%1); ta wersja programu czyta wersje %2–%3")
                .arg(version)
                .arg(kOldestFormatVersion)
                .arg(kFormatVersion));
    KdfLimits limits { getLe(h + 12, 8), std::size_t(getLe(h + 20, 8)) };
    _chunkSize = std::uint32_t(getLe(h + 28 + kSaltBytes, 4));
    // Limits outside libsodium's range would be refused by it or make the derivation take forever.
    if (getLe(h + 10, 1) != crypto_pwhash_ALG_ARGON2ID13 || limits.opsLimit < crypto_pwhash_OPSLIMIT_MIN
        || limits.opsLimit > crypto_pwhash_OPSLIMIT_SENSITIVE || limits.memLimit < crypto_pwhash_MEMLIMIT_MIN
        || limits.memLimit > crypto_pwhash_MEMLIMIT_SENSITIVE || _chunkSize == 0
        || _chunkSize > kMaxChunkSize)
        return fail(Failure::Damaged, QStringLiteral("nagłówek kopii jest uszkodzony"));

    DerivedKeys keys;
    // Uses the limits read from the file, so a backup written with other costs still opens.
    if (!keys.derive(passphrase, reinterpret_cast<const unsigned char *>(h + 28), limits))
        return fail(Failure::Unreadable, QStringLiteral("za mało pamięci na wyprowadzenie klucza z hasła"));
    // The check covers the first 72 bytes: the fixed part and the stream header.
    const QByteArray withoutCheck = _header.left(qsizetype(kHeaderBytes - kCheckBytes));
    const QByteArray expected = keyCheck(withoutCheck, keys);
    // sodium_memcmp compares in constant time. A mismatch cannot tell a wrong passphrase from a
    // changed header.
    if (sodium_memcmp(expected.constData(), h + kHeaderBytes - kCheckBytes, kCheckBytes) != 0)
        return fail(
            Failure::WrongPassphrase, QStringLiteral("błędne hasło kopii (albo zmieniony nagłówek pliku)"));
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &_state, reinterpret_cast<const unsigned char *>(h + kFixedBytes), keys.streamKey())
        != 0)
        return fail(Failure::Damaged, QStringLiteral("nagłówek kopii jest uszkodzony"));
    return true;
}

// Reads one length-prefixed chunk and authenticates it with the whole header as associated data.
bool EncryptedReader::next(QByteArray *plain)
{
    if (_finished || _failure != Failure::None)
        return false;
    char lengthBytes[4];
    if (_file.read(lengthBytes, 4) != 4)
        return fail(Failure::Truncated,
            QStringLiteral("kopia jest niekompletna (ucięta po bloku %1)").arg(_chunkIndex));
    const std::uint64_t length = getLe(lengthBytes, 4);
    // A chunk holds at least ABYTES and at most one chunk of plaintext plus ABYTES; with a 1 MiB
    // chunk size, lengths 17 to 1048593 pass.
    if (length < crypto_secretstream_xchacha20poly1305_ABYTES
        || length > _chunkSize + crypto_secretstream_xchacha20poly1305_ABYTES)
        return fail(Failure::Damaged, QStringLiteral("kopia jest uszkodzona (blok %1)").arg(_chunkIndex + 1));
    _cipher.resize(qsizetype(length));
    if (_file.read(_cipher.data(), qint64(length)) != qint64(length))
        return fail(Failure::Truncated,
            QStringLiteral("kopia jest niekompletna (ucięty blok %1)").arg(_chunkIndex + 1));
    // Sized for the largest plaintext this ciphertext can hold, then shrunk to what pull reports.
    plain->resize(qsizetype(length - crypto_secretstream_xchacha20poly1305_ABYTES));
    unsigned long long plainSize = 0;
    unsigned char tag = 0;
    if (crypto_secretstream_xchacha20poly1305_pull(&_state, reinterpret_cast<unsigned char *>(plain->data()),
            &plainSize, &tag, reinterpret_cast<const unsigned char *>(_cipher.constData()), length,
            reinterpret_cast<const unsigned char *>(_header.constData()),
            static_cast<unsigned long long>(_header.size()))
        != 0)
        return fail(Failure::Damaged,
            QStringLiteral("kopia jest uszkodzona lub zmieniona (blok %1 nie przechodzi kontroli)")
                .arg(_chunkIndex + 1));
    plain->resize(qsizetype(plainSize));
    ++_chunkIndex;
    // FINAL must be followed by end of file, and the writer produces no tag other than 0 and
    // FINAL.
    if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
        if (!_file.atEnd())
            return fail(Failure::Damaged, QStringLiteral("kopia ma dopisane dane za swoim końcem"));
        _finished = true;
    } else if (tag != 0) {
        return fail(Failure::Damaged, QStringLiteral("kopia jest uszkodzona (blok %1)").arg(_chunkIndex));
    }
    return true;
}

} // namespace korvena::backup
