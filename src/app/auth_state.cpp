#include "app/auth_state.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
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
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void AuthState::attach(korvena::AuthService *service)
{
    disconnect(m_connection);
    m_status = Waiting;
    m_user = {};
    if (service) {
        m_connection = connect(service, &korvena::AuthService::authStateChanged, this,
            [this](bool signedIn, const korvena::AuthUser &user) {
                m_status = signedIn ? SignedIn : SignedOut;
                m_user = signedIn ? user : korvena::AuthUser {};
                emit changed();
            });
        if (service->hasState()) {
            const auto user = service->currentUser();
            m_status = user ? SignedIn : SignedOut;
            m_user = user.value_or(korvena::AuthUser {});
        }
    }
    emit changed();
}

void AuthState::signOut()
{
    if (g_service)
        g_service->signOut();
}
