#pragma once

#include <QObject>
#include <QQmlEngine>

// One sign-in page's link to the authentication service. Results reach only a live page:
// the watcher dies with the controller, so a late answer is dropped.
class AuthController : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AuthController(QObject *parent = nullptr);

    Q_INVOKABLE void signInWithEmailPassword(const QString &email, const QString &password);
    Q_INVOKABLE void registerWithEmailPassword(const QString &email, const QString &password,
                                               const QString &fullName);

signals:
    void succeeded();
    void failed(const QString &message);
};
