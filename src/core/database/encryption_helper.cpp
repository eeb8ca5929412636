/*
 * Encrypts record texts with AES-256-GCM and decrypts both that authenticated form ("v2:" plus
 * Base64 of nonce, cipher text and tag) and an older Base64 form of AES-256-CTR with PKCS7
 * padding. The key is either the configured key text or, when none is configured, a data key
 * installed after a key-slot unlock; keyState builds a KeyState from them once and caches it under
 * keyMutex until installRecordKey, dropRecordKey or resetForTesting clear the cache. Each encrypt
 * or decrypt holds its own shared snapshot of that state, so an install during a call does not
 * change the key that call uses. On failure encryptData and the decrypt wrappers log and return
 * their input unchanged, which callers detect by comparison. Stored text is decoded by a strict
 * table-driven Base64 decoder, with an SSSE3 path for blocks of 16 characters on x86
 * GCC-compatible builds.
 */
#include "core/database/encryption_helper.h"

#include "core/config/app_config.h"
#include "core/config/logging.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstddef>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace korvena {

namespace {

// kIvSize belongs to the older CTR form; kNonceSize, kTagSize and the prefix to the GCM form.
// kPrefixSize drops the array's terminating NUL: 4 − 1 = 3 characters.
constexpr int kKeySize = 32;
constexpr int kIvSize = 16;
constexpr int kBlockSize = 16;
constexpr int kNonceSize = 12; // GCM's own size: no hashing of a longer IV
constexpr int kTagSize = 16;
constexpr char kAuthenticatedPrefix[] = "v2:";
constexpr qsizetype kPrefixSize = sizeof kAuthenticatedPrefix - 1;

const QString kEncryptPrefix = QStringLiteral("Błąd szyfrowania: ");
const QString kDecryptPrefix
    = QStringLiteral("Błąd odszyfrowywania (prawdopodobnie stare nieszyfrowane dane): ");

// Takes the earliest queued OpenSSL error and clears the rest of the thread's queue, so a later
// failure does not report a stale code; with nothing queued the text is just `what`.
QString openSslError(const char *what)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QString::fromLatin1(what);
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QLatin1String(buffer));
}

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// One context per thread: set-up per record is then only the key schedule.
EVP_CIPHER_CTX *threadCipherContext()
{
    // Each thread gets its own context, freed when the thread exits; it is null when allocation
    // fails, which every caller checks before use.
    thread_local std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    return ctx.get();
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KORVENA_BASE64_SSSE3
// Decodes 16 characters at a time while they are all in the alphabet; returns how many it decoded (a
// multiple of 16). `out` holds size / 4 * 3 bytes.
__attribute__((target("ssse3"))) std::ptrdiff_t decodeBlocksSsse3(
    const unsigned char *in, std::ptrdiff_t size, unsigned char *out)
{
    const __m128i lutLo = _mm_setr_epi8(
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m128i lutHi = _mm_setr_epi8(
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m128i lutRoll = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i mask2F = _mm_set1_epi8(0x2F);
    const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    std::ptrdiff_t done = 0;
    // Each step stores 16 bytes of which 12 count: 8 more characters behind it keep the store inside.
    while (size - done >= 24) {
        __m128i str = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        const __m128i hiNibbles = _mm_and_si128(_mm_srli_epi32(str, 4), mask2F);
        const __m128i loNibbles = _mm_and_si128(str, mask2F);
        const __m128i hi = _mm_shuffle_epi8(lutHi, hiNibbles);
        const __m128i lo = _mm_shuffle_epi8(lutLo, loNibbles);
        if (_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_and_si128(lo, hi), _mm_setzero_si128())) != 0)
            break; // a character outside the alphabet (or the padding): left to the plain loop
        const __m128i eq2F = _mm_cmpeq_epi8(str, mask2F);
        const __m128i roll = _mm_shuffle_epi8(lutRoll, _mm_add_epi8(eq2F, hiNibbles));
        str = _mm_add_epi8(str, roll);
        const __m128i merged = _mm_maddubs_epi16(str, _mm_set1_epi32(0x01400140));
        const __m128i packed = _mm_madd_epi16(merged, _mm_set1_epi32(0x00011000));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + done / 4 * 3), _mm_shuffle_epi8(packed, pack));
        done += 16;
    }
    return done;
}

bool hasSsse3()
{
    // Asked of the CPU once and cached in a function-local static.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// Strict standard Base64 (RFC 4648, "=" padding, no white space). Qt's decoder costs
// three times the rest of a list read, so the hot path has its own table-driven one.
std::optional<QByteArray> decodeBase64(QByteArrayView text)
{
    static const auto table = [] {
        std::array<unsigned char, 256> t {};
        t.fill(0x80);
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (unsigned char i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(alphabet[i])] = i;
        return t;
    }();
    const qsizetype size = text.size();
    if (size % 4 != 0)
        return std::nullopt;
    if (size == 0)
        return QByteArray();
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const int padding = in[size - 1] == '=' ? (in[size - 2] == '=' ? 2 : 1) : 0;
    QByteArray out(size / 4 * 3, Qt::Uninitialized);
    auto *o = reinterpret_cast<unsigned char *>(out.data());
    const qsizetype fullQuads = size / 4 - (padding ? 1 : 0);
    unsigned char bad = 0;
    qsizetype q = 0;
#ifdef KORVENA_BASE64_SSSE3
    if (hasSsse3()) {
        // The records are most of what a list read decodes: 16 characters per step.
        const std::ptrdiff_t done = decodeBlocksSsse3(in, size, o);
        // The SIMD path always stops at least 8 characters before the end, so `q` stays below
        // fullQuads and the plain loop resumes from a whole quad.
        q = done / 4;
        in += done;
        o += done / 4 * 3;
    }
#endif
    for (; q < fullQuads; ++q, in += 4, o += 3) {
        const unsigned char a = table[in[0]], b = table[in[1]], c = table[in[2]], d = table[in[3]];
        bad |= a | b | c | d;
        o[0] = static_cast<unsigned char>(a << 2 | b >> 4);
        o[1] = static_cast<unsigned char>(b << 4 | c >> 2);
        o[2] = static_cast<unsigned char>(c << 6 | d);
    }
    if (padding) {
        const unsigned char a = table[in[0]], b = table[in[1]];
        const unsigned char c = padding == 2 ? 0 : table[in[2]];
        bad |= a | b | c;
        // Bits below the last character must be zero, as in canonical Base64.
        if ((padding == 2 && (b & 0x0f)) || (padding == 1 && (c & 0x03)))
            return std::nullopt;
        o[0] = static_cast<unsigned char>(a << 2 | b >> 4);
        if (padding == 1)
            o[1] = static_cast<unsigned char>(b << 4 | c >> 2);
    }
    if (bad & 0x80)
        return std::nullopt;
    out.truncate(out.size() - padding);
    return out;
}

struct CipherDeleter {
    void operator()(EVP_CIPHER *cipher) const { EVP_CIPHER_free(cipher); }
};

// Flushes the directory entry so the removal of the key file reaches the disk; errors are ignored,
// and on non-Unix builds nothing happens.
void syncDirectory(const QString &dir)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(dir);
#endif
}

} // namespace

struct EncryptionHelper::KeyState {
    QByteArray key; // 32 bytes when usable
    std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher; // AES-256-CTR: reads the older form only
    std::unique_ptr<EVP_CIPHER, CipherDeleter> gcm; // writes, and reads the authenticated form
    QString error; // why the cipher cannot be set up; never contains the key
    QString warning;
    bool keySlots = false;

    // Both ciphers fetched and a 32-byte key are all needed; when false, encryptData returns its
    // input and decryptBytes fails with `error`.
    bool usable() const { return cipher && gcm && key.size() == kKeySize; }
    ~KeyState() { OPENSSL_cleanse(key.data(), size_t(key.size())); }
};

namespace {
// keyMutex guards both cachedKeyState and installedKey; the cache holds const state, so snapshots
// already handed out never change.
std::mutex keyMutex;
std::shared_ptr<const EncryptionHelper::KeyState> cachedKeyState;
// The unwrapped data key while a therapist is unlocked (slots only).
QByteArray installedKey;

void forgetInstalledKey()
{
    OPENSSL_cleanse(installedKey.data(), size_t(installedKey.size()));
    installedKey.clear();
}
} // namespace

// A failed state is cached too, so a bad key or a missing cipher is not retried until the cache is
// cleared. Example: a configured key of 32 characters containing one two-byte UTF-8 letter is 33
// bytes and is refused with both an error and a warning; an empty key text selects key slots,
// which stay locked until a key is installed and give an error but no warning.
std::shared_ptr<const EncryptionHelper::KeyState> EncryptionHelper::keyState()
{
    std::lock_guard lock(keyMutex);
    if (cachedKeyState)
        return cachedKeyState;

    auto state = std::make_shared<KeyState>();
    const QString unencrypted = QStringLiteral(
        "nowe diagnozy będą zapisywane bez szyfrowania, a zaszyfrowanych nie da się odczytać.");
    const QString keyText = AppConfig::value("KORVENA_RECORD_KEY", QStringLiteral("recordKey"));
    const QString source = QStringLiteral("Klucz rekordów (KORVENA_RECORD_KEY lub recordKey w %1)")
                               .arg(AppConfig::settingsFilePath());
    if (keyText.isEmpty()) {
        state->keySlots = true;
        if (installedKey.isEmpty())
            state->error = QStringLiteral("rekordy są zablokowane (nikt nie odblokował klucza)");
        else
            state->key = installedKey;
    } else {
        state->key = keyText.toUtf8();
        if (state->key.size() != kKeySize) {
            state->error = QStringLiteral("klucz rekordów ma %1 bajtów, AES-256 wymaga %2")
                               .arg(state->key.size())
                               .arg(kKeySize);
            state->warning = QStringLiteral("%1 ma %2 bajtów zamiast %3: %4")
                                 .arg(source)
                                 .arg(state->key.size())
                                 .arg(kKeySize)
                                 .arg(unencrypted);
        }
    }
    if (state->key.size() == kKeySize) {
        state->cipher.reset(EVP_CIPHER_fetch(nullptr, "AES-256-CTR", nullptr));
        if (!state->cipher) {
            state->error = openSslError("AES-256-CTR");
            state->warning = QStringLiteral("Szyfr AES-256-CTR jest niedostępny: %1").arg(unencrypted);
        }
        state->gcm.reset(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
        // A CTR fetch failure keeps its error and warning; GCM only reports when nothing failed
        // before it.
        if (!state->gcm && state->error.isEmpty()) {
            state->error = openSslError("AES-256-GCM");
            state->warning = QStringLiteral("Szyfr AES-256-GCM jest niedostępny: %1").arg(unencrypted);
        }
    }
    cachedKeyState = state;
    return cachedKeyState;
}

bool EncryptionHelper::usesKeySlots()
{
    return keyState()->keySlots;
}

bool EncryptionHelper::isLocked()
{
    const auto state = keyState();
    // Only key-slot mode counts as locked; a configured key of the wrong length is unusable but
    // not locked.
    return state->keySlots && !state->usable();
}

// Clearing the cache makes the next keyState build from the new key; installedKey is read only in
// key-slot mode, so with a configured key text an install has no effect on the cipher.
void EncryptionHelper::installRecordKey(const QByteArray &key)
{
    std::lock_guard lock(keyMutex);
    forgetInstalledKey();
    installedKey = key;
    cachedKeyState.reset();
}

void EncryptionHelper::dropRecordKey()
{
    installRecordKey({});
}

// A missing file gives nullopt without touching `error`; an unreadable file or content that is not
// 32 bytes after trimming white space sets `error`, and wrong-length content is cleansed before it
// is dropped.
std::optional<QByteArray> EncryptionHelper::readLegacyKeyFile(QString *error)
{
    QFile file(QDir(AppConfig::dataDirectory()).filePath(keyFileName()));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QByteArray key = file.readAll().trimmed();
    if (key.size() != kKeySize) {
        *error = QStringLiteral("plik %1 nie zawiera klucza %2-bajtowego").arg(file.fileName()).arg(kKeySize);
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        return std::nullopt;
    }
    return key;
}

// True when the file is already gone; the directory is synced only after an actual removal.
bool EncryptionHelper::removeLegacyKeyFile()
{
    const QString path = QDir(AppConfig::dataDirectory()).filePath(keyFileName());
    if (!QFile::exists(path))
        return true;
    if (!QFile::remove(path))
        return false;
    syncDirectory(AppConfig::dataDirectory());
    return true;
}

void EncryptionHelper::resetForTesting()
{
    std::lock_guard lock(keyMutex);
    forgetInstalledKey();
    cachedKeyState.reset();
}

QString EncryptionHelper::keyFileName()
{
    return QStringLiteral("record.key");
}

QString EncryptionHelper::configurationWarning()
{
    return keyState()->warning;
}

QByteArrayView EncryptionHelper::authenticatedPrefix()
{
    return QByteArrayView(kAuthenticatedPrefix, kPrefixSize);
}

bool EncryptionHelper::isAuthenticatedForm(QByteArrayView stored)
{
    return stored.startsWith(authenticatedPrefix());
}

namespace {

// The prefix is authenticated too, so the version cannot be swapped under a text.
bool addAssociatedData(EVP_CIPHER_CTX *ctx, QByteArrayView associatedData, bool encrypting)
{
    const auto update = encrypting ? EVP_EncryptUpdate : EVP_DecryptUpdate;
    int ignored = 0;
    if (update(ctx, nullptr, &ignored, reinterpret_cast<const unsigned char *>(kAuthenticatedPrefix),
            int(kPrefixSize))
        != 1)
        return false;
    return associatedData.isEmpty()
        || update(ctx, nullptr, &ignored, reinterpret_cast<const unsigned char *>(associatedData.data()),
               int(associatedData.size()))
        == 1;
}

} // namespace

// Example: a 100-byte UTF-8 text seals to 12 + 100 + 16 = 128 bytes, 172 Base64 characters, 175
// with the prefix. Any failure, including an unusable key, logs and returns the text unchanged.
QString EncryptionHelper::encryptData(const QString &text, QByteArrayView associatedData)
{
    const auto state = keyState();
    if (!state->usable()) {
        qCDebug(lcStorage).noquote() << kEncryptPrefix + state->error;
        return text;
    }
    const QByteArray plain = text.toUtf8();
    QByteArray sealed(kNonceSize + plain.size() + kTagSize, Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    unsigned char *cipherText = nonce + kNonceSize;

    EVP_CIPHER_CTX *ctx = threadCipherContext();
    const auto *key = reinterpret_cast<const unsigned char *>(state->key.constData());
    int written = 0;
    int finalWritten = 0;
    // A random 96-bit nonce per record: far below the 2^32 encryptions one key may take.
    if (!ctx || RAND_bytes(nonce, kNonceSize) != 1
        || EVP_EncryptInit_ex2(ctx, state->gcm.get(), key, nonce, nullptr) != 1
        || !addAssociatedData(ctx, associatedData, true)
        || EVP_EncryptUpdate(ctx, cipherText, &written,
               reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()))
            != 1
        || EVP_EncryptFinal_ex(ctx, cipherText + written, &finalWritten) != 1
        || written + finalWritten != plain.size()
        || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipherText + plain.size()) != 1) {
        qCDebug(lcStorage).noquote() << kEncryptPrefix + openSslError("AES-256-GCM");
        return text;
    }
    // Prefix and Base64 are pure ASCII, so the Latin-1 conversion keeps every character.
    return QString::fromLatin1(QByteArray(kAuthenticatedPrefix) + sealed.toBase64());
}

namespace {

// The decoded bytes must hold at least a nonce and a tag: 28 bytes give an empty text, 27 are
// refused. The cipher text is decrypted in place, and the tag is set before Final checks it, so a
// change to the nonce, cipher text, tag, prefix or associated data fails at Final.
std::optional<QByteArray> openAuthenticated(EVP_CIPHER_CTX *ctx, const EVP_CIPHER *gcm,
    const unsigned char *key, QByteArrayView base64, QByteArrayView associatedData, QString *error)
{
    auto decoded = decodeBase64(base64);
    if (!decoded) {
        *error = QStringLiteral("zapis został zmieniony lub uszkodzony (po prefiksie nie ma Base64)");
        return std::nullopt;
    }
    QByteArray &bytes = *decoded;
    const qsizetype cipherSize = bytes.size() - kNonceSize - kTagSize;
    if (cipherSize < 0) {
        *error = QStringLiteral("zapis został zmieniony lub uszkodzony (za krótki: %1 bajtów)")
                     .arg(bytes.size());
        return std::nullopt;
    }
    auto *nonce = reinterpret_cast<unsigned char *>(bytes.data());
    unsigned char *data = nonce + kNonceSize;
    int written = 0;
    int finalWritten = 0;
    if (!ctx || EVP_DecryptInit_ex2(ctx, gcm, key, nonce, nullptr) != 1
        || !addAssociatedData(ctx, associatedData, false)
        || EVP_DecryptUpdate(ctx, data, &written, data, int(cipherSize)) != 1
        || EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, data + cipherSize) != 1) {
        *error = openSslError("AES-256-GCM");
        return std::nullopt;
    }
    if (EVP_DecryptFinal_ex(ctx, data + written, &finalWritten) != 1) {
        // The tag mismatch leaves an OpenSSL error queued; it is cleared and replaced by a text
        // that names the likely causes.
        ERR_clear_error();
        *error = QStringLiteral("zapis został zmieniony lub uszkodzony albo zaszyfrowany innym kluczem "
                                "(niezgodny znacznik uwierzytelniający)");
        return std::nullopt;
    }
    bytes.truncate(kNonceSize + cipherSize);
    bytes.remove(0, kNonceSize);
    return std::move(bytes);
}

} // namespace

// The prefix alone selects the form; the older form ignores associatedData. Example for the older
// form: 48 decoded bytes are a 16-byte IV and 32 bytes of cipher text; the cipher part must be a
// non-zero multiple of 16.
std::optional<QByteArray> EncryptionHelper::decryptBytes(
    QByteArrayView stored, QByteArrayView associatedData, QString *error)
{
    const auto state = keyState();
    if (!state->usable()) {
        *error = state->error;
        return std::nullopt;
    }
    const auto *key = reinterpret_cast<const unsigned char *>(state->key.constData());
    if (isAuthenticatedForm(stored))
        return openAuthenticated(
            threadCipherContext(), state->gcm.get(), key, stored.sliced(kPrefixSize), associatedData, error);

    // The older form: Base64(IV || AES-256-CTR(PKCS7(text))), bound to nothing.
    const QByteArrayView base64 = stored;
    auto decoded = decodeBase64(base64);
    if (!decoded) {
        *error = QStringLiteral("tekst nie jest w formacie Base64");
        return std::nullopt;
    }
    QByteArray &bytes = *decoded;
    const qsizetype cipherSize = bytes.size() - kIvSize;
    if (cipherSize < kBlockSize || cipherSize % kBlockSize != 0) {
        *error = QStringLiteral("nieprawidłowa długość szyfrogramu (%1 bajtów)").arg(bytes.size());
        return std::nullopt;
    }
    auto *iv = reinterpret_cast<unsigned char *>(bytes.data());
    unsigned char *data = iv + kIvSize;
    EVP_CIPHER_CTX *ctx = threadCipherContext();
    int written = 0;
    int finalWritten = 0;
    // Counter mode allows decrypting in place.
    if (!ctx || EVP_DecryptInit_ex2(ctx, state->cipher.get(), key, iv, nullptr) != 1
        || EVP_DecryptUpdate(ctx, data, &written, data, int(cipherSize)) != 1
        || EVP_DecryptFinal_ex(ctx, data + written, &finalWritten) != 1
        || written + finalWritten != cipherSize) {
        *error = openSslError("AES-256-CTR");
        return std::nullopt;
    }
    // CTR does no padding of its own, so PKCS7 is checked here: a last byte of 4 requires the last
    // 4 bytes all to be 4 and leaves 28 of 32. A wrong key is caught only when the bytes come out
    // as invalid padding.
    const int padding = data[cipherSize - 1];
    bool paddingOk = padding >= 1 && padding <= kBlockSize;
    for (int i = 1; paddingOk && i <= padding; ++i)
        paddingOk = data[cipherSize - i] == padding;
    if (!paddingOk) {
        *error = QStringLiteral("nieprawidłowe dopełnienie PKCS7 (zły klucz lub uszkodzone dane)");
        return std::nullopt;
    }
    bytes.truncate(bytes.size() - padding);
    bytes.remove(0, kIvSize);
    return std::move(bytes);
}

// On failure the stored text itself comes back, so a caller sees Base64 rather than JSON and can
// treat the record as unreadable.
QString EncryptionHelper::decryptStored(QByteArrayView storedUtf8, QByteArrayView associatedData)
{
    QString error;
    if (const auto plain = decryptBytes(storedUtf8, associatedData, &error))
        return QString::fromUtf8(*plain); // malformed UTF-8 becomes U+FFFD
    qCDebug(lcStorage).noquote() << kDecryptPrefix + error;
    return QString::fromUtf8(storedUtf8.data(), storedUtf8.size());
}

// The same as decryptStored but in UTF-8 bytes, which spares the list read a conversion to UTF-16;
// on failure it returns a copy of the stored bytes.
QByteArray EncryptionHelper::decryptStoredBytes(QByteArrayView storedUtf8, QByteArrayView associatedData)
{
    QString error;
    if (auto plain = decryptBytes(storedUtf8, associatedData, &error))
        return std::move(*plain);
    qCDebug(lcStorage).noquote() << kDecryptPrefix + error;
    return storedUtf8.toByteArray();
}

QString EncryptionHelper::decryptData(const QString &text, QByteArrayView associatedData)
{
    QString error;
    // The stored text is Base64 or the prefixed form, both ASCII, so converting it to UTF-8 leaves
    // its bytes as stored.
    const QByteArray stored = text.toUtf8();
    if (const auto plain = decryptBytes(stored, associatedData, &error))
        return QString::fromUtf8(*plain);
    qCDebug(lcStorage).noquote() << kDecryptPrefix + error;
    return text;
}

} // namespace korvena
