#pragma once

#include "core/services/auth_service.h"

#include <QObject>
#include <QQmlEngine>

// The sign-in state stream as QML sees it: the gate follows `status`.
class AuthState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)

public:
    enum Status { Waiting, SignedOut, SignedIn };
    Q_ENUM(Status)

    // main.cpp (or a test) hands over the service it built; QML gets this one instance.
    static void setService(korvena::AuthService *service);
    static korvena::AuthService *service();
    static AuthState *instance();
    static AuthState *create(QQmlEngine *, QJSEngine *);

    Status status() const { return m_status; }
    QString displayName() const { return m_user.displayName; }
    QString email() const { return m_user.email; }

    Q_INVOKABLE void signOut();

signals:
    void changed();

private:
    explicit AuthState(QObject *parent = nullptr);
    void attach(korvena::AuthService *service);

    Status m_status = Waiting;
    korvena::AuthUser m_user;
    QMetaObject::Connection m_connection;
};
