#pragma once

#include "core/services/auth_backend.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace korvena {

// Accounts kept on this computer: an SQLite file in the data folder, each password as the salt and
// cost of its Argon2id derivation with a login subkey of it (the key slot shares that derivation;
// libsodium's hash strings of earlier versions still sign in and are rewritten), and the remembered
// sign-in as a random token in an owner-only file.
class LocalAuthBackend : public AuthBackend {
public:
    // Argon2id work per new password hash; verification reads the cost from the stored hash.
    struct HashCost {
        unsigned long long opsLimit;
        std::size_t memLimit;
    };
    // libsodium's INTERACTIVE limits, used by the program.
    static HashCost interactiveCost();
    // The cheapest cost libsodium accepts; for tests only.
    static HashCost minimumCost();

    explicit LocalAuthBackend(QString dataDirectory);
    LocalAuthBackend(QString dataDirectory, HashCost cost);
    ~LocalAuthBackend() override;

    void initialize() override;
    std::optional<AuthUser> restoreSession() override;
    AuthUser signIn(const QString &email, const QString &password) override;
    AuthUser createUser(const QString &email, const QString &password) override;
    AuthUser updateDisplayName(const AuthUser &user, const QString &displayName) override;
    void signOut() override;
    void updatePassword(const AuthUser &user, const QString &newPassword) override;
    AuthUser signInWithKey(const QString &email, const QString &password, PasswordKey *key) override;
    AuthUser createUserWithKey(const QString &email, const QString &password, PasswordKey *key) override;
    PasswordKey preparePassword(const QString &newPassword) override;
    void updatePreparedPassword(
        const AuthUser &user, const QString &newPassword, const PasswordKey &prepared) override;
    std::optional<AuthUser> accountForRecovery(const QString &email) override;

    // The form in which an address is stored and compared: trimmed, lower case.
    static QString normalizeEmail(const QString &email);
    // A plausible address: one "@", a local part, a dotted domain, no white space.
    static bool isValidEmail(const QString &normalizedEmail);

    static QString accountsFileName() { return QStringLiteral("accounts.db"); }
    static QString sessionFileName() { return QStringLiteral("session"); }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korvena
