#pragma once

#include "core/services/auth_backend.h"

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>

namespace korvena {

// Result of a sign-in operation: the user, or the Polish message shown to the therapist.
struct AuthOutcome {
    bool ok = false;
    AuthUser user;
    QString message;
};

// Wraps the authentication platform and turns its failures into Polish messages.
// Lives on the UI thread; backend calls run on a private single-thread pool.
class AuthService : public QObject {
    Q_OBJECT
public:
    explicit AuthService(std::unique_ptr<AuthBackend> backend, QObject *parent = nullptr);
    ~AuthService() override;

    // Chooses the backend from KORVENA_AUTH / the settings file ("local" by default).
    static std::unique_ptr<AuthBackend> createConfiguredBackend(QString *error);

    // Blocks until the platform is ready; returns an error text, empty on success.
    QString initialize();

    QFuture<AuthOutcome> signInWithEmailPassword(const QString &email, const QString &password);
    QFuture<AuthOutcome> registerWithEmailPassword(
        const QString &email, const QString &password, const QString &fullName);
    void signOut();

    static QString handleAuthException(std::exception_ptr error);

    bool hasState() const { return m_hasState; }
    std::optional<AuthUser> currentUser() const { return m_user; }

signals:
    // The sign-in state stream: every change, and the first state once known.
    void authStateChanged(bool signedIn, const korvena::AuthUser &user);

private:
    void publish(std::optional<AuthUser> user);

    std::shared_ptr<AuthBackend> m_backend;
    QThreadPool m_pool;
    bool m_hasState = false;
    std::optional<AuthUser> m_user;
};

} // namespace korvena

Q_DECLARE_METATYPE(korvena::AuthUser)
