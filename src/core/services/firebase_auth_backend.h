#pragma once

#include "core/services/auth_backend.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace korvena {

// The project options of the deployment's Firebase app.
struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;
    // "host:port" of the Auth emulator; empty for the real service.
    QString emulatorHost;
    // Per request; a silent network never holds the sign-in page longer than this.
    int requestTimeoutMs = 15000;

    // KORVENA_FIREBASE_API_KEY ... / firebase/apiKey ..., and FIREBASE_AUTH_EMULATOR_HOST.
    static FirebaseOptions fromConfig();
};

// Accounts in Firebase Authentication, through its REST API (Identity Toolkit v1 and
// Secure Token). The sign-in is remembered as the refresh token, encrypted with the record
// key in an owner-only file of the data folder.
class FirebaseAuthBackend : public AuthBackend {
public:
    FirebaseAuthBackend(FirebaseOptions options, QString dataDirectory);
    ~FirebaseAuthBackend() override;

    void initialize() override;
    std::optional<AuthUser> restoreSession() override;
    AuthUser signIn(const QString &email, const QString &password) override;
    AuthUser createUser(const QString &email, const QString &password) override;
    AuthUser updateDisplayName(const AuthUser &user, const QString &displayName) override;
    void signOut() override;
    void updatePassword(const AuthUser &user, const QString &newPassword) override;
    bool resetsPasswordByEmail() const override { return true; }
    // The service's reset e-mail (sendOobCode PASSWORD_RESET); the new password is set at Firebase.
    void sendPasswordResetEmail(const QString &email) override;

    static QString sessionFileName() { return QStringLiteral("firebase-session"); }
    // Start-up message when the web API key is not configured.
    static QString missingApiKeyMessage();

    // The client code and message for a server error text ("WEAK_PASSWORD : Password ...").
    static AuthException errorFromServer(const QString &serverMessage);
    static AuthException networkError();

    // The object of a reply with this HTTP status; a failure reply throws the AuthException it means.
    static QJsonObject replyObject(int httpStatus, const QByteArray &body);

    struct StoredSession {
        QString uid;
        QString refreshToken;
    };
    // The sign-in kept in a session file's bytes; nothing when it does not decrypt or is incomplete.
    static std::optional<StoredSession> sessionFromFile(const QByteArray &fileBytes);
    // The same from the decrypted JSON text.
    static std::optional<StoredSession> sessionFromJson(const QString &plain);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korvena
