/*
 * Seals a short string with XChaCha20-Poly1305 under a key kept in its own owner-only file, and
 * opens it again. sessionKey reads that file or, when sealing, makes it; seal and open each fetch
 * the key, use it once and zero it. A sealed value is the prefix, then Base64 of a random nonce
 * and the ciphertext with its tag, and the prefix is also bound in as associated data.
 */
#include "core/services/session_seal.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <sodium.h>

namespace korvena {

namespace {

constexpr char kPrefix[] = "s1:";
constexpr qsizetype kPrefixSize = sizeof kPrefix - 1;

// The key, made once; a file of another size is no key.
std::optional<QByteArray> sessionKey(const QString &directory, bool create)
{
    if (sodium_init() < 0)
        return std::nullopt;
    const QString path = QDir(directory).filePath(SessionSeal::keyFileName());
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        // Reading one byte past the key size makes an overlong file show as the wrong size instead
        // of being cut down to a key.
        QByteArray key = existing.read(crypto_aead_xchacha20poly1305_ietf_KEYBYTES + 1);
        if (key.size() == qsizetype(crypto_aead_xchacha20poly1305_ietf_KEYBYTES))
            return key;
        sodium_memzero(key.data(), std::size_t(key.size()));
        // When creating, a file of the wrong size falls through and is replaced with a fresh key.
        if (!create)
            return std::nullopt;
    }
    if (!create)
        return std::nullopt;
    QByteArray key(qsizetype(crypto_aead_xchacha20poly1305_ietf_KEYBYTES), Qt::Uninitialized);
    crypto_aead_xchacha20poly1305_ietf_keygen(reinterpret_cast<unsigned char *>(key.data()));
    // QSaveFile renames its temporary file only on commit, so a failed write leaves any existing
    // file as it was; permissions are set before the key bytes go in.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && file.write(key) == key.size();
    if (!ok || !file.commit()) {
        sodium_memzero(key.data(), std::size_t(key.size()));
        return std::nullopt;
    }
    return key;
}

} // namespace

QString SessionSeal::seal(const QString &directory, const QString &plain)
{
    auto key = sessionKey(directory, true);
    if (!key)
        return {};
    const QByteArray bytes = plain.toUtf8();
    // Example: a 10-byte token gives 24 nonce + 10 + 16 tag = 50 bytes, 68 Base64 characters, 71
    // with the prefix.
    QByteArray out(qsizetype(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + bytes.size()
                       + crypto_aead_xchacha20poly1305_ietf_ABYTES),
        Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &written,
        reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()),
        reinterpret_cast<const unsigned char *>(kPrefix), kPrefixSize, nullptr, nonce,
        reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), std::size_t(key->size()));
    return QString::fromLatin1(kPrefix) + QString::fromLatin1(out.toBase64());
}

bool SessionSeal::isSealed(const QByteArray &stored)
{
    return stored.startsWith(kPrefix);
}

std::optional<QString> SessionSeal::open(const QString &directory, const QByteArray &stored)
{
    if (!isSealed(stored))
        return std::nullopt;
    const QByteArray in = QByteArray::fromBase64(stored.mid(kPrefixSize).trimmed());
    const qsizetype overhead
        = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Anything shorter than nonce plus tag is rejected before the key file is read.
    if (in.size() < overhead)
        return std::nullopt;
    auto key = sessionKey(directory, false);
    if (!key)
        return std::nullopt;
    QByteArray plain(in.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    unsigned long long written = 0;
    const int rc = crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()),
        &written, nullptr, nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
        std::size_t(in.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES),
        reinterpret_cast<const unsigned char *>(kPrefix), kPrefixSize, nonce,
        reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), std::size_t(key->size()));
    // A wrong key, altered bytes or another prefix all fail authentication here.
    if (rc != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace korvena
