#pragma once

#include "core/services/password_key.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace korvena {

struct AuthUser {
    QString uid;
    QString email;
    QString displayName;
};

// A refusal by the authentication platform: its error code ("wrong-password") and message.
class AuthException : public std::runtime_error {
public:
    AuthException(QString code, QString message)
        : std::runtime_error(message.toStdString())
        , m_code(std::move(code))
        , m_message(std::move(message))
    {
    }
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// One authentication platform. Calls block and run on a worker thread, one at a time.
// Refusals throw AuthException; any other failure (storage, network) throws std::exception.
class AuthBackend {
public:
    virtual ~AuthBackend() = default;

    // Opens the platform; a failure here ends start-up.
    virtual void initialize() = 0;
    // The user kept signed in from an earlier run, if any.
    virtual std::optional<AuthUser> restoreSession() = 0;
    virtual AuthUser signIn(const QString &email, const QString &password) = 0;
    // Creates the account and signs the new user in.
    virtual AuthUser createUser(const QString &email, const QString &password) = 0;
    virtual AuthUser updateDisplayName(const AuthUser &user, const QString &displayName) = 0;
    virtual void signOut() = 0;
    // Sets a new password for the signed-in `user` (after the recovery code proved the right to it).
    virtual void updatePassword(const AuthUser &user, const QString &newPassword)
    {
        Q_UNUSED(user);
        Q_UNUSED(newPassword);
        throw AuthException(QStringLiteral("operation-not-allowed"),
            QStringLiteral("Password changes are not supported by this sign-in service."));
    }

    // A backend that checks passwords by deriving a key from them hands that key out in `key`, so the
    // account's key slot opens without a second derivation. Others leave it empty.
    virtual AuthUser signInWithKey(const QString &email, const QString &password, PasswordKey *key)
    {
        if (key)
            key->wipe();
        return signIn(email, password);
    }
    virtual AuthUser createUserWithKey(const QString &email, const QString &password, PasswordKey *key)
    {
        if (key)
            key->wipe();
        return createUser(email, password);
    }
    // The key a later updatePreparedPassword stores for `newPassword`; empty where the platform keeps
    // the password. Refuses a password the platform would refuse, before anything is written.
    virtual PasswordKey preparePassword(const QString &newPassword)
    {
        Q_UNUSED(newPassword);
        return {};
    }
    virtual void updatePreparedPassword(
        const AuthUser &user, const QString &newPassword, const PasswordKey &prepared)
    {
        Q_UNUSED(prepared);
        updatePassword(user, newPassword);
    }

    // Signed out, a forgotten password: the account of `email` on this computer, for the recovery
    // code to set its password anew. Platforms that reset passwords by e-mail have none to give.
    virtual std::optional<AuthUser> accountForRecovery(const QString &email)
    {
        Q_UNUSED(email);
        return std::nullopt;
    }
    // The platform's own reset: a link by e-mail to set a new password there.
    virtual bool resetsPasswordByEmail() const { return false; }
    virtual void sendPasswordResetEmail(const QString &email)
    {
        Q_UNUSED(email);
        throw AuthException(QStringLiteral("operation-not-allowed"),
            QStringLiteral("Password reset e-mails are not supported by this sign-in service."));
    }
};

} // namespace korvena
