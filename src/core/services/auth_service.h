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
    // The same while signed out, for the account of `email` on this computer; it is signed in after.
    QFuture<AuthOutcome> recoverSignedOut(
        const QString &email, const QString &code, const QString &newPassword);
    // The platform's password no longer opens the slot (changed elsewhere): the recovery code opens the
    // records and the slot is wrapped again under `password`, which the platform must accept.
    QFuture<AuthOutcome> rewrapWithCode(const QString &code, const QString &password);
    // The same without the code: the account waits for a colleague's grant again under `password`.
    QFuture<AuthOutcome> requestAccessAgain(const QString &password);
    // The signed-in therapist's password, at the platform and in the key slot together.
    QFuture<AuthOutcome> changePassword(const QString &currentPassword, const QString &newPassword);
    // Platforms that reset a forgotten password by e-mail (then the slot asks for the recovery code).
    bool resetsPasswordByEmail() const;
    QFuture<AuthOutcome> sendPasswordResetEmail(const QString &email);

    QFuture<QList<AccountAccess>> accounts();
    // Empty on success, else the message for the message bar.
    QFuture<QString> grantAccess(const QString &uid);
    QFuture<QString> revokeAccess(const QString &uid);

    static QString handleAuthException(std::exception_ptr error);

    bool hasState() const { return m_hasState; }
    std::optional<AuthUser> currentUser() const { return m_user; }
    RecordAccess recordAccess() const { return m_access; }
    // Locked because the platform's password does not open the slot: the recovery code is asked for.
    bool needsRecoveryCode() const { return m_needsRecoveryCode; }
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
        bool needsRecoveryCode = false;
        // Signed in, the records left as `to`.
        void admit(RecordAccess to)
        {
            out.ok = true;
            signedIn = true;
            access = to;
        }
    };
    // On the worker: the records for a user; `confirmed` when the platform has just accepted the
    // password, `given` its own derivation of it.
    static void openRecords(KeyVault &vault, Opened &result, const QString &password,
        const PasswordKey *given = nullptr, bool confirmed = true);
    QFuture<AuthOutcome> finish(QFuture<Opened> opened);
    // Runs `flow(backend, vault, user)` on the worker and publishes the Opened it returns.
    template <typename Flow> QFuture<AuthOutcome> onWorker(Flow flow);
    void publish(std::optional<AuthUser> user, RecordAccess access = RecordAccess::Open,
        bool needsRecoveryCode = false);

    std::shared_ptr<AuthBackend> m_backend;
    std::shared_ptr<KeyVault> m_vault;
    QThreadPool m_pool;
    bool m_hasState = false;
    std::optional<AuthUser> m_user;
    RecordAccess m_access = RecordAccess::Open;
    bool m_needsRecoveryCode = false;
    QString m_recoveryCode;
};

} // namespace korvena

Q_DECLARE_METATYPE(korvena::AuthUser)
