#include "app/auth_controller.h"

#include "app/auth_state.h"

#include <QFutureWatcher>

AuthController::AuthController(QObject *parent)
    : QObject(parent)
{
}

namespace {

void watch(AuthController *owner, QFuture<korvena::AuthOutcome> future)
{
    auto *watcher = new QFutureWatcher<korvena::AuthOutcome>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [owner, watcher] {
        const korvena::AuthOutcome out = watcher->result();
        watcher->deleteLater();
        if (out.ok)
            emit owner->succeeded();
        else
            emit owner->failed(out.message);
    });
    watcher->setFuture(std::move(future));
}

} // namespace

void AuthController::signInWithEmailPassword(const QString &email, const QString &password)
{
    korvena::AuthService *service = AuthState::service();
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
