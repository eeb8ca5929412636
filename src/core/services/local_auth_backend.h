#pragma once

#include "core/services/auth_backend.h"

#include <QString>

#include <memory>

namespace korvena {

// Accounts kept on this computer: an SQLite file in the data folder, passwords as Argon2id
// hashes, and the remembered sign-in as a random token in an owner-only file.
class LocalAuthBackend : public AuthBackend {
public:
    explicit LocalAuthBackend(QString dataDirectory);
    ~LocalAuthBackend() override;

    void initialize() override;
    std::optional<AuthUser> restoreSession() override;
    AuthUser signIn(const QString &email, const QString &password) override;
    AuthUser createUser(const QString &email, const QString &password) override;
    AuthUser updateDisplayName(const AuthUser &user, const QString &displayName) override;
    void signOut() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korvena
