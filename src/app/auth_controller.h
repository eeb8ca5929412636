#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// One sign-in page's link to the authentication service. Results reach only a live page:
// the watcher dies with the controller, so a late answer is dropped.
class AuthController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The e-mail field's hints, here so the first page reads no Qt.* enumeration.
    Q_PROPERTY(int emailInputHints READ emailInputHints CONSTANT)

public:
    explicit AuthController(QObject *parent = nullptr);

    Q_INVOKABLE void signInWithEmailPassword(const QString &email, const QString &password);
    Q_INVOKABLE void registerWithEmailPassword(
        const QString &email, const QString &password, const QString &fullName);
    // The signed-in therapist's password opens the records again.
    Q_INVOKABLE void unlock(const QString &password);
    // A forgotten password: the recovery code opens the records and sets `newPassword`.
    Q_INVOKABLE void recoverWithCode(const QString &code, const QString &newPassword);
    // The same from the sign-in page, for the account of `email`.
    Q_INVOKABLE void recoverSignedOut(const QString &email, const QString &code, const QString &newPassword);
    // The password was changed elsewhere: the recovery code opens the records under `password` again.
    Q_INVOKABLE void rewrapWithCode(const QString &code, const QString &password);
    // Without the code: the account waits for a colleague's grant again.
    Q_INVOKABLE void requestAccessAgain(const QString &password);
    Q_INVOKABLE void changePassword(const QString &currentPassword, const QString &newPassword);
    Q_INVOKABLE void sendPasswordResetEmail(const QString &email);

    // The accounts of this data folder: accountsLoaded gets a list of {uid, email, displayName, hasAccess}.
    Q_INVOKABLE void loadAccounts();
    Q_INVOKABLE void grantAccess(const QString &uid);
    Q_INVOKABLE void revokeAccess(const QString &uid);
    static int emailInputHints() { return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase; }

signals:
    void succeeded();
    void failed(const QString &message);
    void accountsLoaded(const QVariantList &accounts);
    // After a grant or a revoke: empty error on success.
    void accessChanged(const QString &uid, const QString &error);
};
