#pragma once

#include "core/services/auth_backend.h"
#include "core/services/key_vault.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>

namespace korvena {

// Result of a sign-in operation: the user, or the Polish message shown to the therapist.
struct AuthOutcome {
    bool ok = false;
    AuthUser user;
    QString message;
};

// What a signed-in therapist may see: the records (Open), nothing until the password is typed again
// (Locked: after a restart or the idle lock), or nothing until a colleague grants access (Waiting).
enum class RecordAccess { Open, Locked, Waiting };

// One account of the data folder, for the access dialog.
struct AccountAccess {
    QString uid;
    QString email;
    QString displayName;
    bool hasAccess = false;
};

// Wraps the authentication platform and turns its failures into Polish messages.
// Lives on the UI thread; backend calls run on a private single-thread pool.
class AuthService : public QObject {
    Q_OBJECT
public:
    explicit AuthService(std::unique_ptr<AuthBackend> backend, QObject *parent = nullptr);
    // With a vault of its own (tests give one with a cheap derivation).
    AuthService(
        std::unique_ptr<AuthBackend> backend, std::shared_ptr<KeyVault> vault, QObject *parent = nullptr);
    ~AuthService() override;

    // Chooses the backend from KORVENA_AUTH / the settings file ("local" by default).
    static std::unique_ptr<AuthBackend> createConfiguredBackend(QString *error);

    // Blocks until the platform is ready; returns an error text, empty on success.
    QString initialize();

    QFuture<AuthOutcome> signInWithEmailPassword(const QString &email, const QString &password);
    QFuture<AuthOutcome> registerWithEmailPassword(
        const QString &email, const QString &password, const QString &fullName);
    void signOut();

    // The signed-in therapist's password opens the records again (a restart, the idle lock).
    QFuture<AuthOutcome> unlock(const QString &password);
    // The records leave memory; the therapist stays signed in. Writes queued before this finish first.
    void lock();
    // A forgotten password: the recovery code opens the records, sets `newPassword` and replaces the code.
    QFuture<AuthOutcome> recoverWithCode(const QString &code, const QString &newPassword);

    QFuture<QList<AccountAccess>> accounts();
    // Empty on success, else the message for the message bar.
    QFuture<QString> grantAccess(const QString &uid);
    QFuture<QString> revokeAccess(const QString &uid);

    static QString handleAuthException(std::exception_ptr error);

    bool hasState() const { return m_hasState; }
    std::optional<AuthUser> currentUser() const { return m_user; }
    RecordAccess recordAccess() const { return m_access; }
    // Shown once after the sign-in that made it, until the therapist confirms it is written down.
    QString pendingRecoveryCode() const { return m_recoveryCode; }
    void acknowledgeRecoveryCode();

signals:
    // The sign-in state stream: every change, and the first state once known.
    void authStateChanged(bool signedIn, const korvena::AuthUser &user);
    // Before the records lock: an open form keeps its draft now.
    void aboutToLock();

private:
    struct Opened {
        AuthOutcome out;
        bool signedIn = false;
        RecordAccess access = RecordAccess::Locked;
        QString recoveryCode;
    };
    // On the worker: the records for a user the platform has just accepted.
    static void openRecords(KeyVault &vault, Opened &result, const QString &password);
    QFuture<AuthOutcome> finish(QFuture<Opened> opened);
    void publish(std::optional<AuthUser> user, RecordAccess access = RecordAccess::Open);

    std::shared_ptr<AuthBackend> m_backend;
    std::shared_ptr<KeyVault> m_vault;
    QThreadPool m_pool;
    bool m_hasState = false;
    std::optional<AuthUser> m_user;
    RecordAccess m_access = RecordAccess::Open;
    QString m_recoveryCode;
};

} // namespace korvena

Q_DECLARE_METATYPE(korvena::AuthUser)
