/*
 * Runs every authentication flow on a single-thread pool and turns each result into a published
 * sign-in state on this object's thread. A flow is a lambda given to onWorker, which captures the
 * backend, the key vault and the user signed in at call time, runs it on the worker and gets back
 * an Opened. finish() then stores any new recovery code and calls publish() if the flow left
 * someone signed in. openRecords decides record access after a platform sign-in by asking the
 * vault, and handleAuthException maps every caught failure to the message returned in AuthOutcome.
 * publish is the one place that assigns m_user, m_access and m_needsRecoveryCode and emits
 * authStateChanged.
 */
#include "core/services/auth_service.h"

#include "core/config/app_config.h"
#include "core/config/logging.h"
#include "core/database/encryption_helper.h"
#include "core/services/firebase_auth_backend.h"
#include "core/services/local_auth_backend.h"

#include <QDebug>
#include <QtConcurrent>

namespace korvena {

namespace {

// Turns a missing user into an AuthException with code "no-current-user", so flows handle it in
// the same catch as platform refusals. The returned reference points into the caller's optional
// and is valid only as long as that optional is.
const AuthUser &requireUser(const std::optional<AuthUser> &user)
{
    if (!user)
        throw AuthException(
            QStringLiteral("no-current-user"), QStringLiteral("No user currently signed in."));
    return *user;
}

// The platform checks the password; the account it signs in must still be the one on screen.
AuthUser signInAs(AuthBackend &backend, const AuthUser &user, const QString &password, PasswordKey *key)
{
    // The uid check rejects, with "user-mismatch", a sign-in whose e-mail now leads to a different
    // account than the captured user.
    const AuthUser fresh = backend.signInWithKey(user.email, password, key);
    if (fresh.uid != user.uid)
        throw AuthException(QStringLiteral("user-mismatch"), QStringLiteral("Another account."));
    return fresh;
}

// The platform's password changes only once the code has proved itself; returns the new code.
QString recoverTo(AuthBackend &backend, KeyVault &vault, const AuthUser &user, const QString &code,
    const QString &newPassword)
{
    // The new password is prepared before the vault is touched, so a password the backend refuses
    // throws here and nothing is written. The same prepared key is handed to the vault and to the
    // platform change, so both use one derivation.
    const PasswordKey prepared = backend.preparePassword(newPassword);
    return vault.recover(
        user, code, newPassword, [&] { backend.updatePreparedPassword(user, newPassword, prepared); },
        &prepared);
}

} // namespace

// Delegates with a default KeyVault, shared by pointer with every worker task.
AuthService::AuthService(std::unique_ptr<AuthBackend> backend, QObject *parent)
    : AuthService(std::move(backend), std::make_shared<KeyVault>(), parent)
{
}

AuthService::AuthService(
    std::unique_ptr<AuthBackend> backend, std::shared_ptr<KeyVault> vault, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_vault(std::move(vault))
{
    // Registering AuthUser lets it travel through queued signals and futures between the worker
    // and the UI thread.
    qRegisterMetaType<korvena::AuthUser>();
    // One worker: backend calls never overlap, and a slow hash never blocks the window.
    m_pool.setMaxThreadCount(1);
}

AuthService::~AuthService()
{
    // Waits for queued and running worker tasks before the members are destroyed, so no backend
    // call is still in progress once the service is gone.
    m_pool.waitForDone();
}

std::unique_ptr<AuthBackend> AuthService::createConfiguredBackend(QString *error)
{
    // The choice comes from the environment variable or the settings key, trimmed and lower-cased,
    // so " Firebase " selects Firebase. Any other value returns null, with the offending kind
    // named in the error text.
    const QString kind
        = AppConfig::value("KORVENA_AUTH", QStringLiteral("auth/backend"), QStringLiteral("local"))
              .trimmed()
              .toLower();
    if (kind == QLatin1String("local"))
        return std::make_unique<LocalAuthBackend>(AppConfig::dataDirectory());
    if (kind == QLatin1String("firebase")) {
        FirebaseOptions options = FirebaseOptions::fromConfig();
        // An empty API key is refused before any backend exists: the caller gets null and the
        // message that says where to set the key.
        if (options.apiKey.isEmpty()) {
            if (error)
                *error = FirebaseAuthBackend::missingApiKeyMessage();
            return nullptr;
        }
        return std::make_unique<FirebaseAuthBackend>(std::move(options), AppConfig::dataDirectory());
    }
    if (error)
        *error = QStringLiteral("Nieobsługiwany sposób logowania (KORVENA_AUTH): %1").arg(kind);
    return nullptr;
}

QString AuthService::initialize()
{
    try {
        // Runs on the calling thread and blocks. An exception here becomes the returned error text
        // instead of propagating.
        m_backend->initialize();
    } catch (const std::exception &e) {
        return QStringLiteral("Nie można uruchomić usługi logowania: %1").arg(QString::fromUtf8(e.what()));
    }
    // The first state arrives after start-up, as the platform's stream does.
    auto backend = m_backend;
    // The task holds its own shared_ptr to the backend rather than `this`, and it is queued on the
    // same pool as every later flow, so it runs before any of them.
    QtConcurrent::run(&m_pool, [backend]() -> std::optional<AuthUser> {
        // Any failure still yields a first state (signed out), or the gate would wait forever.
        try {
            return backend->restoreSession();
        } catch (const std::exception &e) {
            qCWarning(lcSignIn).noquote() << "Błąd przywracania sesji:" << e.what();
        } catch (...) {
            qCWarning(lcSignIn).noquote() << "Błąd przywracania sesji";
        }
        return std::nullopt;
    }).then(this, [this](std::optional<AuthUser> user) {
        // A restore that finished before this continuation was attached runs it inside
        // initialize(); the first state still comes from the event loop.
        QMetaObject::invokeMethod(
            this,
            [this, user = std::move(user)]() mutable {
                // A remembered sign-in knows who it is, not the password that opens the records.
                publish(std::move(user),
                    EncryptionHelper::usesKeySlots() ? RecordAccess::Locked : RecordAccess::Open);
            },
            Qt::QueuedConnection);
    });
    // Empty means success. The first authStateChanged comes later through the queued call, so
    // hasState() stays false until the event loop runs it.
    return {};
}

void AuthService::openRecords(
    KeyVault &vault, Opened &result, const QString &password, const PasswordKey *given, bool confirmed)
{
    // Reaching here means the platform accepted the password, so signedIn is set before any vault
    // outcome. Even a vault failure below publishes the user as signed in, with records Locked.
    // Without key slots there is no slot to open, and the records are Open at once.
    result.signedIn = true;
    if (!EncryptionHelper::usesKeySlots()) {
        result.access = RecordAccess::Open;
        return;
    }
    try {
        const KeyVault::Opening opening = vault.open(result.out.user, password, given, confirmed);
        // Every vault access other than Open maps to Waiting. A recovery code returned by the
        // vault is carried back for finish() to keep.
        result.access = opening.access == KeyVault::Access::Open ? RecordAccess::Open : RecordAccess::Waiting;
        result.recoveryCode = opening.recoveryCode;
    } catch (const AuthException &e) {
        // Signed in, but the records stay shut: the unlock page asks again (or for the recovery code).
        result.access = RecordAccess::Locked;
        result.out.ok = false;
        result.out.message = handleAuthException(std::current_exception());
        // Only the "key-slot-mismatch" code sets needsRecoveryCode. Other AuthException codes lock
        // the records with just their message.
        result.needsRecoveryCode = e.code() == QLatin1String("key-slot-mismatch");
    } catch (...) {
        // Failures that are not AuthException, such as storage errors, also leave the records
        // Locked, with the generic text from handleAuthException.
        result.access = RecordAccess::Locked;
        result.out.ok = false;
        result.out.message = handleAuthException(std::current_exception());
    }
}

QFuture<AuthOutcome> AuthService::finish(QFuture<Opened> opened)
{
    // `this` as context makes the continuation run on this object's thread. A flow that never
    // signed in publishes nothing, so a failed attempt leaves the current state as it was. An
    // empty recovery code never overwrites one still waiting to be acknowledged.
    return opened.then(this, [this](Opened r) {
        if (r.signedIn) {
            if (!r.recoveryCode.isEmpty())
                m_recoveryCode = r.recoveryCode;
            publish(r.out.user, r.access, r.needsRecoveryCode);
        }
        return r.out;
    });
}

template <typename Flow> QFuture<AuthOutcome> AuthService::onWorker(Flow flow)
{
    // The user is the one signed in when the call was made.
    return finish(QtConcurrent::run(
        &m_pool, [backend = m_backend, vault = m_vault, user = m_user, flow = std::move(flow)] {
            // The lambda captures copies. The flow therefore sees m_user as it was when the call
            // was made, even if publish changes it before the task runs, and the shared_ptrs keep
            // the backend and vault alive for the task.
            return flow(*backend, *vault, user);
        }));
}

QFuture<AuthOutcome> AuthService::signInWithEmailPassword(const QString &email, const QString &password)
{
    return onWorker(
        [email, password](AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &) {
            Opened r;
            PasswordKey key;
            try {
                // `key` receives the backend's derivation of the password, if it makes one.
                // Otherwise it is left empty.
                r.out.user = backend.signInWithKey(email, password, &key);
                r.out.ok = true;
            } catch (...) {
                r.out.message = handleAuthException(std::current_exception());
                // A refused sign-in returns with signedIn false, so finish publishes nothing and
                // only the message comes back.
                return r;
            }
            // Passing the sign-in's own key spares the vault a second derivation. `confirmed`
            // keeps its default of true, because the platform has just accepted the password.
            openRecords(vault, r, password, &key);
            return r;
        });
}

QFuture<AuthOutcome> AuthService::registerWithEmailPassword(
    const QString &email, const QString &password, const QString &fullName)
{
    return onWorker(
        [email, password, fullName](AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &) {
            Opened r;
            PasswordKey key;
            try {
                r.out.user = backend.createUserWithKey(email, password, &key);
                // Set right after creation so that a throw from updateDisplayName can be told
                // apart from a failed creation.
                r.signedIn = true;
                r.out.user = backend.updateDisplayName(r.out.user, fullName);
                r.out.ok = true;
            } catch (...) {
                r.out.message = handleAuthException(std::current_exception());
            }
            // Creation itself failed: nothing is published.
            if (!r.signedIn)
                return r;
            // The platform signs a new account in even when naming it failed.
            if (!r.out.ok) {
                // The name that failed to save is dropped from the published user. Records are not
                // opened on this path, so under key slots the new account starts Locked and the
                // naming error is the message.
                r.out.user.displayName.clear();
                r.access = EncryptionHelper::usesKeySlots() ? RecordAccess::Locked : RecordAccess::Open;
                return r;
            }
            openRecords(vault, r, password, &key);
            return r;
        });
}

QFuture<AuthOutcome> AuthService::unlock(const QString &password)
{
    return onWorker([password](AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &user) {
        Opened r;
        try {
            // `user` is the snapshot taken by onWorker. With nobody signed in, the flow ends with
            // the "no-current-user" message.
            r.out.user = requireUser(user);
        } catch (...) {
            r.out.message = handleAuthException(std::current_exception());
            return r;
        }
        PasswordKey key;
        // A known account's own slot checks the password (also offline); otherwise the platform does,
        // before anything is wrapped under it.
        const bool bySlot = EncryptionHelper::usesKeySlots() && vault.knows(user->uid);
        try {
            // When the slot checks the password, the platform is not contacted at all, so an
            // unlock works offline.
            if (!bySlot)
                r.out.user = signInAs(backend, *user, password, &key);
            r.out.ok = true;
        } catch (...) {
            r.out.message = handleAuthException(std::current_exception());
            return r;
        }
        // `confirmed` is true only when the platform has just accepted the password, that is, only
        // when the slot was not used.
        openRecords(vault, r, password, &key, !bySlot);
        // Example: the slot refuses, so r is Locked. The platform is then asked. If it refuses
        // too, r is returned with the slot's message. If it accepts, the records are opened again
        // with confirmed true, and that result replaces r.
        if (bySlot && r.access == RecordAccess::Locked) {
            // The slot refused it: a password changed elsewhere still signs in at the platform.
            Opened confirmed;
            try {
                confirmed.out.user = signInAs(backend, *user, password, &key);
                confirmed.out.ok = true;
            } catch (...) {
                // The platform's own refusal is dropped, so the message shown stays the slot's.
                return r;
            }
            openRecords(vault, confirmed, password, &key, true);
            return confirmed;
        }
        return r;
    });
}

void AuthService::lock()
{
    // Nothing happens when nobody is signed in or the records are already Locked, so aboutToLock
    // fires once per lock.
    if (!m_user || m_access == RecordAccess::Locked)
        return;
    // Emitted before the vault is told to forget, so drafts saved in response are among the writes
    // queued ahead of it.
    emit aboutToLock();
    if (EncryptionHelper::usesKeySlots())
        KeyVault::forgetBehindWrites(m_vault);
    // m_user is kept; only the record access changes.
    publish(m_user, RecordAccess::Locked);
}

QFuture<AuthOutcome> AuthService::recoverWithCode(const QString &code, const QString &newPassword)
{
    return onWorker(
        [code, newPassword](AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &user) {
            Opened r;
            try {
                r.out.user = requireUser(user);
                r.recoveryCode = recoverTo(backend, vault, *user, code, newPassword);
                // admit marks the flow signed in, so finish publishes the user with records Open
                // and keeps the new code as pendingRecoveryCode.
                r.admit(RecordAccess::Open);
            } catch (...) {
                r.out.message = handleAuthException(std::current_exception());
            }
            return r;
        });
}

QFuture<AuthOutcome> AuthService::recoverSignedOut(
    const QString &email, const QString &code, const QString &newPassword)
{
    return onWorker(
        [email, code, newPassword](AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &) {
            Opened r;
            try {
                // A backend that resets passwords by e-mail returns nothing here, which the flow
                // reports as "user-not-found".
                const std::optional<AuthUser> user = backend.accountForRecovery(email);
                if (!user)
                    throw AuthException(QStringLiteral("user-not-found"),
                        QStringLiteral("There is no user record corresponding to this identifier."));
                r.recoveryCode = recoverTo(backend, vault, *user, code, newPassword);
            } catch (...) {
                r.out.message = handleAuthException(std::current_exception());
                return r;
            }
            try {
                // The new password signs in now, as it will from here on.
                r.out.user = backend.signIn(email, newPassword);
                r.admit(RecordAccess::Open);
            } catch (...) {
                // The vault has already recovered, but signing in with the new password failed.
                // The vault forgets and the new code is cleared, so signedIn stays false, nothing
                // is published and the message reports the sign-in failure.
                vault.forget();
                r.recoveryCode.clear();
                r.out.message = handleAuthException(std::current_exception());
            }
            return r;
        });
}

QFuture<AuthOutcome> AuthService::rewrapWithCode(const QString &code, const QString &password)
{
    return onWorker([code, password](
                        AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &user) {
        Opened r;
        try {
            r.out.user = requireUser(user);
            PasswordKey key;
            // Wrapped only under a password the platform takes, once the code has proved itself.
            r.recoveryCode = vault.recover(
                *user, code, password, [&] { r.out.user = signInAs(backend, *user, password, &key); }, &key);
            r.admit(RecordAccess::Open);
        } catch (...) {
            r.out.message = handleAuthException(std::current_exception());
        }
        return r;
    });
}

QFuture<AuthOutcome> AuthService::requestAccessAgain(const QString &password)
{
    return onWorker([password](AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &user) {
        Opened r;
        try {
            PasswordKey key;
            // The platform must accept the password for this same uid before the vault re-enrols
            // the account under it.
            const AuthUser fresh = signInAs(backend, requireUser(user), password, &key);
            vault.reenrol(fresh, password, &key);
            r.out.user = fresh;
            // Signed in, but the records stay shut until another account grants access.
            r.admit(RecordAccess::Waiting);
        } catch (...) {
            r.out.message = handleAuthException(std::current_exception());
        }
        return r;
    });
}

QFuture<AuthOutcome> AuthService::changePassword(const QString &currentPassword, const QString &newPassword)
{
    return onWorker([currentPassword, newPassword](
                        AuthBackend &backend, KeyVault &vault, const std::optional<AuthUser> &user) {
        Opened r;
        try {
            r.out.user = requireUser(user);
            // The platform checks the current password first (and gives a fresh sign-in for the change).
            PasswordKey current;
            const AuthUser fresh = signInAs(backend, *user, currentPassword, &current);
            // Prepared after the current password is checked and before either store changes, so a
            // refused new password writes nothing.
            const PasswordKey prepared = backend.preparePassword(newPassword);
            const auto platformChange = [&] { backend.updatePreparedPassword(fresh, newPassword, prepared); };
            // Under key slots the vault receives both keys and runs the platform change itself.
            // Without key slots only the platform's password changes.
            if (EncryptionHelper::usesKeySlots())
                vault.changePassword(
                    fresh, currentPassword, &current, newPassword, &prepared, platformChange);
            else
                platformChange();
            // signedIn stays false, so finish publishes nothing and the signed-in state is left as
            // it was.
            r.out.ok = true;
        } catch (...) {
            r.out.message = handleAuthException(std::current_exception());
        }
        return r;
    });
}

bool AuthService::resetsPasswordByEmail() const
{
    // Answered directly from the backend, without going through the worker pool.
    return m_backend->resetsPasswordByEmail();
}

QFuture<AuthOutcome> AuthService::sendPasswordResetEmail(const QString &email)
{
    auto backend = m_backend;
    // Runs on the same pool but bypasses finish, so it never publishes a state; only ok or the
    // mapped message comes back.
    return QtConcurrent::run(&m_pool, [backend, email] {
        AuthOutcome out;
        try {
            backend->sendPasswordResetEmail(email);
            out.ok = true;
        } catch (...) {
            out.message = handleAuthException(std::current_exception());
        }
        return out;
    });
}

QFuture<QList<AccountAccess>> AuthService::accounts()
{
    auto vault = m_vault;
    return QtConcurrent::run(&m_pool, [vault] {
        QList<AccountAccess> out;
        try {
            // A vault failure is only logged, and yields an empty list rather than an error.
            for (const KeyVault::Account &a : vault->accounts())
                out.append({ a.uid, a.email, a.displayName, a.hasAccess });
        } catch (const std::exception &e) {
            qCWarning(lcSignIn).noquote() << "Błąd odczytu kont:" << e.what();
        }
        return out;
    });
}

QFuture<QString> AuthService::grantAccess(const QString &uid)
{
    auto vault = m_vault;
    return QtConcurrent::run(&m_pool, [vault, uid] {
        try {
            // Returns an empty string on success. On failure it returns the exception's own text,
            // not a message from handleAuthException.
            vault->grant(uid);
            return QString();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    });
}

QFuture<QString> AuthService::revokeAccess(const QString &uid)
{
    auto vault = m_vault;
    // The current uid is read here on the UI thread, when the call is made, and is empty when
    // signed out. It is handed to the vault along with the uid to revoke.
    const QString self = m_user ? m_user->uid : QString();
    return QtConcurrent::run(&m_pool, [vault, uid, self] {
        try {
            vault->revoke(uid, self);
            return QString();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
    });
}

void AuthService::acknowledgeRecoveryCode()
{
    // Does nothing if no code is pending. Otherwise it republishes the unchanged state, so
    // authStateChanged tells listeners that the code is gone.
    if (m_recoveryCode.isEmpty())
        return;
    m_recoveryCode.clear();
    publish(m_user, m_access, m_needsRecoveryCode);
}

void AuthService::signOut()
{
    auto backend = m_backend;
    // The vault forgets and the pending code is cleared on the UI thread at once, before the
    // backend call is even queued.
    if (EncryptionHelper::usesKeySlots())
        KeyVault::forgetBehindWrites(m_vault);
    m_recoveryCode.clear();
    // Backend failures are only logged. The task always returns normally, so the continuation
    // publishes the signed-out state in every case.
    QtConcurrent::run(&m_pool, [backend] {
        try {
            backend->signOut();
        } catch (const std::exception &e) {
            qCWarning(lcSignIn).noquote() << "Błąd wylogowania:" << e.what();
        } catch (...) {
            qCWarning(lcSignIn).noquote() << "Błąd wylogowania";
        }
    }).then(this, [this] { publish(std::nullopt); });
}

QString AuthService::handleAuthException(std::exception_ptr error)
{
    try {
        // A null pointer skips the rethrow and gets the generic text with nothing after it.
        if (error)
            std::rethrow_exception(error);
        return QStringLiteral("Wystąpił nieznany błąd: ");
    } catch (const AuthException &e) {
        // Codes without a Polish text of their own fall through to a generic prefix followed by
        // the platform's message.
        const QString &code = e.code();
        if (code == QLatin1String("user-not-found"))
            return QStringLiteral("Nie znaleziono użytkownika o tym adresie e-mail.");
        if (code == QLatin1String("wrong-password"))
            return QStringLiteral("Błędne hasło.");
        if (code == QLatin1String("email-already-in-use"))
            return QStringLiteral("Ten adres e-mail jest już zarejestrowany.");
        if (code == QLatin1String("invalid-email"))
            return QStringLiteral("Nieprawidłowy format adresu e-mail.");
        if (code == QLatin1String("weak-password"))
            return QStringLiteral("Hasło jest zbyt słabe (minimum 6 znaków).");
        if (code == QLatin1String("invalid-recovery-code"))
            return QStringLiteral("Kod odzyskiwania jest nieprawidłowy.");
        if (code == QLatin1String("last-access"))
            return QStringLiteral(
                "To jedyne konto z dostępem do diagnoz: otworzy je tylko kod odzyskiwania.");
        if (code == QLatin1String("key-slot-mismatch"))
            return QStringLiteral(
                "Hasło zostało zmienione poza tym komputerem i nie otwiera jeszcze diagnoz. "
                "Wpisz kod odzyskiwania.");
        return QStringLiteral("Wystąpił błąd autoryzacji: ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Wystąpił nieznany błąd: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Wystąpił nieznany błąd: ");
    }
}

void AuthService::publish(std::optional<AuthUser> user, RecordAccess access, bool needsRecoveryCode)
{
    // Set on the first publish and never cleared.
    m_hasState = true;
    m_user = std::move(user);
    // A signed-out state always has access Open, whatever `access` was passed.
    m_access = m_user ? access : RecordAccess::Open;
    // True only while Locked. For example, publish(user, Waiting, true) stores false.
    m_needsRecoveryCode = m_user && access == RecordAccess::Locked && needsRecoveryCode;
    emit authStateChanged(m_user.has_value(), m_user.value_or(AuthUser {}));
}

} // namespace korvena
