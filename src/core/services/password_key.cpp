/*
 * Derives a 32-byte key from a password with Argon2id and keeps it with the salt and cost that
 * made it, so callers can test whether a stored hash came from the same derivation or a stronger
 * one. The login verifier is a one-way subkey drawn from that key. Moves, destruction and wipe all
 * zero the key bytes before releasing them, and libsodium is initialised on first use.
 */
#include "core/services/password_key.h"

#include <sodium.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace korvena {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kVerifierBytes = 32;
constexpr std::uint64_t kVerifierSubkey = 1;
// crypto_kdf needs a context of exactly crypto_kdf_CONTEXTBYTES characters; sizing the array to
// that plus the terminator makes a longer literal fail to compile.
constexpr char kVerifierContext[crypto_kdf_CONTEXTBYTES + 1] = "kvlogin_";

void ensureSodium()
{
    // Runs once per process; a failed sodium_init is remembered, so every later call throws
    // without retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

void wipeBytes(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
}

} // namespace

PasswordKey::PasswordKey(PasswordKey &&other) noexcept
    : m_salt(std::exchange(other.m_salt, {}))
    , m_opsLimit(std::exchange(other.m_opsLimit, 0))
    , m_memLimit(std::exchange(other.m_memLimit, 0))
    , m_key(std::exchange(other.m_key, {}))
{
}

PasswordKey &PasswordKey::operator=(PasswordKey &&other) noexcept
{
    if (this != &other) {
        // The old key is zeroed before being replaced; the self-move check stops this from wiping
        // the key being moved in.
        wipe();
        m_salt = std::exchange(other.m_salt, {});
        m_opsLimit = std::exchange(other.m_opsLimit, 0);
        m_memLimit = std::exchange(other.m_memLimit, 0);
        m_key = std::exchange(other.m_key, {});
    }
    return *this;
}

PasswordKey::~PasswordKey()
{
    wipe();
}

void PasswordKey::wipe()
{
    wipeBytes(m_key);
    m_salt.clear();
    m_opsLimit = 0;
    m_memLimit = 0;
}

PasswordKey PasswordKey::derive(
    const QString &password, const QByteArray &salt, unsigned long long opsLimit, std::size_t memLimit)
{
    ensureSodium();
    if (salt.size() != qsizetype(crypto_pwhash_SALTBYTES))
        throw std::runtime_error("the key could not be derived (bad salt)");
    QByteArray utf8 = password.toUtf8();
    QByteArray out(qsizetype(kKeyBytes), Qt::Uninitialized);
    const int rc = crypto_pwhash(reinterpret_cast<unsigned char *>(out.data()), kKeyBytes, utf8.constData(),
        std::size_t(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()), opsLimit,
        memLimit, crypto_pwhash_ALG_ARGON2ID13);
    // The password's UTF-8 copy is zeroed whether or not the derivation succeeded.
    wipeBytes(utf8);
    if (rc != 0) {
        wipeBytes(out);
        throw std::runtime_error("the key could not be derived (out of memory)");
    }
    PasswordKey key;
    key.m_salt = salt;
    key.m_opsLimit = opsLimit;
    key.m_memLimit = memLimit;
    key.m_key = std::move(out);
    return key;
}

QByteArray PasswordKey::freshSalt()
{
    ensureSodium();
    QByteArray salt(qsizetype(crypto_pwhash_SALTBYTES), Qt::Uninitialized);
    randombytes_buf(salt.data(), std::size_t(salt.size()));
    return salt;
}

bool PasswordKey::derivedWith(const QByteArray &salt, unsigned long long opsLimit, std::size_t memLimit) const
{
    return !isEmpty() && m_opsLimit == opsLimit && m_memLimit == memLimit && m_salt == salt;
}

// Example: a key made at ops 3 passes against ops 2 with equal memory, and fails if either limit
// is lower.
bool PasswordKey::costsAtLeast(unsigned long long opsLimit, std::size_t memLimit) const
{
    return !isEmpty() && m_opsLimit >= opsLimit && m_memLimit >= memLimit;
}

QByteArray PasswordKey::loginVerifier() const
{
    if (isEmpty())
        return {};
    QByteArray out(qsizetype(kVerifierBytes), Qt::Uninitialized);
    crypto_kdf_derive_from_key(reinterpret_cast<unsigned char *>(out.data()), kVerifierBytes, kVerifierSubkey,
        kVerifierContext, reinterpret_cast<const unsigned char *>(m_key.constData()));
    return out;
}

} // namespace korvena
