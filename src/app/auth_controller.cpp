/*
 * Forwards each sign-in page request to the service held by AuthState and turns the returned
 * future into signals. The nine credential operations share one pattern: with no service they emit
 * failed at once; otherwise watch parents a QFutureWatcher to the controller, and its finished
 * handler emits succeeded or failed with the outcome's message. The account operations instead
 * attach continuations with then(this, ...), and with no service they emit nothing at all.
 */
#include "app/auth_controller.h"

#include "app/auth_state.h"

#include <QFutureWatcher>

AuthController::AuthController(QObject *parent)
    : QObject(parent)
{
}

namespace {

// The watcher is a child of owner and the lambda's context object is owner, so destroying the
// controller removes both watcher and connection, and a result that arrives later is never
// delivered to a dead page.
void watch(AuthController *owner, QFuture<korvena::AuthOutcome> future)
{
    auto *watcher = new QFutureWatcher<korvena::AuthOutcome>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [owner, watcher] {
        // The result is read before deleteLater, which only schedules the deletion, so the watcher
        // stays valid for the rest of the handler.
        const korvena::AuthOutcome out = watcher->result();
        watcher->deleteLater();
        if (out.ok)
            emit owner->succeeded();
        else
            emit owner->failed(out.message);
    });
    // The connection is made first so that the handler is already in place before setFuture can
    // report the future as finished.
    watcher->setFuture(std::move(future));
}

} // namespace

void AuthController::signInWithEmailPassword(const QString &email, const QString &password)
{
    korvena::AuthService *service = AuthState::service();
    // A missing service arrives as the same failed signal the service itself would cause, so the
    // page needs no separate path for it.
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->signInWithEmailPassword(email, password));
}

void AuthController::registerWithEmailPassword(
    const QString &email, const QString &password, const QString &fullName)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->registerWithEmailPassword(email, password, fullName));
}

void AuthController::unlock(const QString &password)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->unlock(password));
}

void AuthController::recoverWithCode(const QString &code, const QString &newPassword)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->recoverWithCode(code, newPassword));
}

void AuthController::recoverSignedOut(const QString &email, const QString &code, const QString &newPassword)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->recoverSignedOut(email, code, newPassword));
}

void AuthController::rewrapWithCode(const QString &code, const QString &password)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->rewrapWithCode(code, password));
}

void AuthController::requestAccessAgain(const QString &password)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->requestAccessAgain(password));
}

void AuthController::changePassword(const QString &currentPassword, const QString &newPassword)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->changePassword(currentPassword, newPassword));
}

void AuthController::sendPasswordResetEmail(const QString &email)
{
    korvena::AuthService *service = AuthState::service();
    if (!service) {
        emit failed(QStringLiteral("Wystąpił nieznany błąd: brak usługi logowania"));
        return;
    }
    watch(this, service->sendPasswordResetEmail(email));
}

void AuthController::loadAccounts()
{
    korvena::AuthService *service = AuthState::service();
    if (!service)
        return;
    // then with this as context runs the continuation in the controller's thread and drops it if
    // the controller is destroyed first; each AccountAccess becomes a map so QML reads its fields
    // by name.
    service->accounts().then(this, [this](const QList<korvena::AccountAccess> &accounts) {
        QVariantList list;
        for (const korvena::AccountAccess &a : accounts)
            list.append(QVariantMap { { QStringLiteral("uid"), a.uid }, { QStringLiteral("email"), a.email },
                { QStringLiteral("displayName"), a.displayName },
                { QStringLiteral("hasAccess"), a.hasAccess } });
        emit accountsLoaded(list);
    });
}

void AuthController::grantAccess(const QString &uid)
{
    korvena::AuthService *service = AuthState::service();
    if (!service)
        return;
    // The uid is captured so that accessChanged tells the page which account the result belongs
    // to; an empty error means the change took effect.
    service->grantAccess(uid).then(
        this, [this, uid](const QString &error) { emit accessChanged(uid, error); });
}

void AuthController::revokeAccess(const QString &uid)
{
    korvena::AuthService *service = AuthState::service();
    if (!service)
        return;
    service->revokeAccess(uid).then(
        this, [this, uid](const QString &error) { emit accessChanged(uid, error); });
}
