/*
 * Keeps one AuthState singleton, parented to the application, that mirrors the service handed to
 * setService. attach drops the previous service's connections and resets to Waiting with an empty
 * user. It then follows authStateChanged to recompute status and user, forwards aboutToLock, and
 * reads the current state at once if the service already has one. The other properties and actions
 * ask the service through a guarded pointer and give empty or false when it is gone.
 */
#include "app/auth_state.h"

#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
// QPointer becomes null when the service is destroyed, so every accessor below sees null instead
// of a dangling pointer.
QPointer<korvena::AuthService> g_service;
}

AuthState::AuthState(QObject *parent)
    : QObject(parent)
{
}

void AuthState::setService(korvena::AuthService *service)
{
    g_service = service;
    instance()->attach(service);
}

korvena::AuthService *AuthState::service()
{
    return g_service.data();
}

AuthState *AuthState::instance()
{
    static AuthState *state = new AuthState(QCoreApplication::instance());
    return state;
}

AuthState *AuthState::create(QQmlEngine *, QJSEngine *)
{
    AuthState *s = instance();
    // CppOwnership keeps the QML engine from deleting the shared instance, which the application
    // object owns.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

namespace {
// Each save names the signed-in therapist, so that a conflicting save can say who made it.
void nameTherapist(const korvena::AuthUser &user)
{
    korvena::DatabaseHelper::instance().setTherapist(
        user.displayName.trimmed().isEmpty() ? user.email : user.displayName.trimmed());
}

AuthState::Status statusFor(const korvena::AuthService &service)
{
    // With no current user the status is SignedOut whatever the access; Locked and any value the
    // switch does not list fall through to Locked.
    if (!service.currentUser())
        return AuthState::SignedOut;
    switch (service.recordAccess()) {
    case korvena::RecordAccess::Open:
        return AuthState::SignedIn;
    case korvena::RecordAccess::Waiting:
        return AuthState::AwaitingAccess;
    case korvena::RecordAccess::Locked:
        break;
    }
    return AuthState::Locked;
}
} // namespace

void AuthState::attach(korvena::AuthService *service)
{
    disconnect(m_connection);
    disconnect(m_lockConnection);
    m_status = Waiting;
    m_user = {};
    if (service) {
        m_connection = connect(service, &korvena::AuthService::authStateChanged, this,
            [this, service](bool signedIn, const korvena::AuthUser &user) {
                m_status = statusFor(*service);
                // On sign-out the user is cleared even if the signal carries one, and the
                // therapist name is then set from that empty user.
                m_user = signedIn ? user : korvena::AuthUser {};
                nameTherapist(m_user);
                emit changed();
            });
        m_lockConnection
            = connect(service, &korvena::AuthService::aboutToLock, this, &AuthState::aboutToLock);
        if (service->hasState()) {
            const auto user = service->currentUser();
            m_status = statusFor(*service);
            m_user = user.value_or(korvena::AuthUser {});
        }
    }
    nameTherapist(m_user);
    emit changed();
}

QString AuthState::recoveryCode() const
{
    return g_service ? g_service->pendingRecoveryCode() : QString();
}

bool AuthState::usesKeySlots() const
{
    return korvena::EncryptionHelper::usesKeySlots();
}

bool AuthState::needsRecoveryCode() const
{
    return g_service && m_status == Locked && g_service->needsRecoveryCode();
}

bool AuthState::resetsPasswordByEmail() const
{
    return g_service && g_service->resetsPasswordByEmail();
}

void AuthState::lock()
{
    if (g_service)
        g_service->lock();
}

void AuthState::acknowledgeRecoveryCode()
{
    if (g_service)
        g_service->acknowledgeRecoveryCode();
}

void AuthState::signOut()
{
    if (g_service)
        g_service->signOut();
}
