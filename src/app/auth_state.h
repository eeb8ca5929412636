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
    Q_PROPERTY(QString uid READ uid NOTIFY changed)
    // Shown once after the sign-in that created it, until acknowledged.
    Q_PROPERTY(QString recoveryCode READ recoveryCode NOTIFY changed)
    // The records open with the therapists' passwords (no record key configured).
    Q_PROPERTY(bool usesKeySlots READ usesKeySlots NOTIFY changed)
    // Locked because the password was changed elsewhere: the unlock page asks for the recovery code.
    Q_PROPERTY(bool needsRecoveryCode READ needsRecoveryCode NOTIFY changed)
    // A forgotten password is reset by the sign-in service's e-mail, not with the recovery code here.
    Q_PROPERTY(bool resetsPasswordByEmail READ resetsPasswordByEmail NOTIFY changed)

public:
    // Locked: signed in, records shut until the password is typed; AwaitingAccess: signed in, no grant yet.
    enum Status { Waiting, SignedOut, SignedIn, Locked, AwaitingAccess };
    Q_ENUM(Status)

    // main.cpp (or a test) hands over the service it built; QML gets this one instance.
    static void setService(korvena::AuthService *service);
    static korvena::AuthService *service();
    static AuthState *instance();
    static AuthState *create(QQmlEngine *, QJSEngine *);

    Status status() const { return m_status; }
    QString displayName() const { return m_user.displayName; }
    QString email() const { return m_user.email; }
    QString uid() const { return m_user.uid; }
    QString recoveryCode() const;
    bool usesKeySlots() const;
    bool needsRecoveryCode() const;
    bool resetsPasswordByEmail() const;

    Q_INVOKABLE void signOut();
    // The idle lock: the records leave memory, the therapist stays signed in.
    Q_INVOKABLE void lock();
    Q_INVOKABLE void acknowledgeRecoveryCode();

signals:
    void changed();
    // Before the records lock: an open form writes its draft.
    void aboutToLock();

private:
    explicit AuthState(QObject *parent = nullptr);
    void attach(korvena::AuthService *service);

    Status m_status = Waiting;
    korvena::AuthUser m_user;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_lockConnection;
};
