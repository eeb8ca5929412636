#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace korvena {

// A key derived from a password with Argon2id, with the salt and cost it came from. Checking a
// password and opening the account's key slot share this one derivation: the stored login verifier
// is a subkey of it, the slot is wrapped under it. Wiped when it goes.
class PasswordKey {
public:
    PasswordKey() = default;
    PasswordKey(const PasswordKey &) = delete;
    PasswordKey &operator=(const PasswordKey &) = delete;
    PasswordKey(PasswordKey &&other) noexcept;
    PasswordKey &operator=(PasswordKey &&other) noexcept;
    ~PasswordKey();

    // Throws std::runtime_error when the derivation cannot run (out of memory, a bad salt).
    static PasswordKey derive(
        const QString &password, const QByteArray &salt, unsigned long long opsLimit, std::size_t memLimit);
    static QByteArray freshSalt();

    bool isEmpty() const { return m_key.isEmpty(); }
    const QByteArray &salt() const { return m_salt; }
    unsigned long long opsLimit() const { return m_opsLimit; }
    std::size_t memLimit() const { return m_memLimit; }
    const QByteArray &key() const { return m_key; }
    bool derivedWith(const QByteArray &salt, unsigned long long opsLimit, std::size_t memLimit) const;
    // At least this cost: a key that may replace one made at `opsLimit`/`memLimit` without weakening it.
    bool costsAtLeast(unsigned long long opsLimit, std::size_t memLimit) const;
    // What the account store keeps to check the password: a one-way subkey, never the key itself.
    QByteArray loginVerifier() const;
    void wipe();

private:
    QByteArray m_salt;
    unsigned long long m_opsLimit = 0;
    std::size_t m_memLimit = 0;
    QByteArray m_key;
};

} // namespace korvena
