#pragma once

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
};

} // namespace korvena
