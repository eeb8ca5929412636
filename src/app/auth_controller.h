#pragma once

#include <QObject>
#include <QQmlEngine>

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
    static int emailInputHints() { return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase; }

signals:
    void succeeded();
    void failed(const QString &message);
};
