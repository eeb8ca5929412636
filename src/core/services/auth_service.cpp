#include "core/services/auth_service.h"

#include "core/config/app_config.h"
#include "core/config/logging.h"
#include "core/services/firebase_auth_backend.h"
#include "core/services/local_auth_backend.h"

#include <QDebug>
#include <QtConcurrent>

namespace korvena {

AuthService::AuthService(std::unique_ptr<AuthBackend> backend, QObject *parent)
    : QObject(parent)
    , m_backend(std::move(backend))
{
    qRegisterMetaType<korvena::AuthUser>();
    // One worker: backend calls never overlap, and a slow hash never blocks the window.
    m_pool.setMaxThreadCount(1);
}

AuthService::~AuthService()
{
    m_pool.waitForDone();
}

std::unique_ptr<AuthBackend> AuthService::createConfiguredBackend(QString *error)
{
    const QString kind
        = AppConfig::value("KORVENA_AUTH", QStringLiteral("auth/backend"), QStringLiteral("local"))
              .trimmed()
              .toLower();
    if (kind == QLatin1String("local"))
        return std::make_unique<LocalAuthBackend>(AppConfig::dataDirectory());
    if (kind == QLatin1String("firebase")) {
        FirebaseOptions options = FirebaseOptions::fromConfig();
        if (options.apiKey.isEmpty()) {
            if (error)
                *error = FirebaseAuthBackend::missingApiKeyMessage();
            return nullptr;
        }
        return std::make_unique<FirebaseAuthBackend>(std::move(options), AppConfig::dataDirectory());
    }
    if (error)
        *error = QStringLiteral("Nieobsługiwany sposób logowania (KORVENA_AUTH): %1").arg(kind);
    return nullptr;
}

QString AuthService::initialize()
{
    try {
        m_backend->initialize();
    } catch (const std::exception &e) {
        return QStringLiteral("Nie można uruchomić usługi logowania: %1").arg(QString::fromUtf8(e.what()));
    }
    // The first state arrives after start-up, as the platform's stream does.
    auto backend = m_backend;
    QtConcurrent::run(&m_pool, [backend]() -> std::optional<AuthUser> {
        // Any failure still yields a first state (signed out), or the gate would wait forever.
        try {
            return backend->restoreSession();
        } catch (const std::exception &e) {
            qCWarning(lcSignIn).noquote() << "Błąd przywracania sesji:" << e.what();
        } catch (...) {
            qCWarning(lcSignIn).noquote() << "Błąd przywracania sesji";
        }
        return std::nullopt;
    }).then(this, [this](std::optional<AuthUser> user) {
        // A restore that finished before this continuation was attached runs it inside
        // initialize(); the first state still comes from the event loop.
        QMetaObject::invokeMethod(
            this, [this, user = std::move(user)]() mutable { publish(std::move(user)); },
            Qt::QueuedConnection);
    });
    return {};
}

QFuture<AuthOutcome> AuthService::signInWithEmailPassword(const QString &email, const QString &password)
{
    auto backend = m_backend;
    return QtConcurrent::run(&m_pool, [backend, email, password] {
        AuthOutcome out;
        try {
            out.user = backend->signIn(email, password);
            out.ok = true;
        } catch (...) {
            out.message = handleAuthException(std::current_exception());
        }
        return out;
    }).then(this, [this](AuthOutcome out) {
        if (out.ok)
            publish(out.user);
        return out;
    });
}

QFuture<AuthOutcome> AuthService::registerWithEmailPassword(
    const QString &email, const QString &password, const QString &fullName)
{
    auto backend = m_backend;
    return QtConcurrent::run(&m_pool, [backend, email, password, fullName] {
        AuthOutcome out;
        bool created = false;
        try {
            out.user = backend->createUser(email, password);
            created = true;
            out.user = backend->updateDisplayName(out.user, fullName);
            out.ok = true;
        } catch (...) {
            out.message = handleAuthException(std::current_exception());
        }
        // The platform signs a new account in even when naming it failed.
        if (created && !out.ok)
            out.user.displayName.clear();
        return std::make_pair(out, created);
    }).then(this, [this](std::pair<AuthOutcome, bool> r) {
        if (r.second)
            publish(r.first.user);
        return r.first;
    });
}

void AuthService::signOut()
{
    auto backend = m_backend;
    QtConcurrent::run(&m_pool, [backend] {
        try {
            backend->signOut();
        } catch (const std::exception &e) {
            qCWarning(lcSignIn).noquote() << "Błąd wylogowania:" << e.what();
        } catch (...) {
            qCWarning(lcSignIn).noquote() << "Błąd wylogowania";
        }
    }).then(this, [this] { publish(std::nullopt); });
}

QString AuthService::handleAuthException(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
        return QStringLiteral("Wystąpił nieznany błąd: ");
    } catch (const AuthException &e) {
        const QString &code = e.code();
        if (code == QLatin1String("user-not-found"))
            return QStringLiteral("Nie znaleziono użytkownika o tym adresie e-mail.");
        if (code == QLatin1String("wrong-password"))
            return QStringLiteral("Błędne hasło.");
        if (code == QLatin1String("email-already-in-use"))
            return QStringLiteral("Ten adres e-mail jest już zarejestrowany.");
        if (code == QLatin1String("invalid-email"))
            return QStringLiteral("Nieprawidłowy format adresu e-mail.");
        if (code == QLatin1String("weak-password"))
            return QStringLiteral("Hasło jest zbyt słabe (minimum 6 znaków).");
        return QStringLiteral("Wystąpił błąd autoryzacji: ") + e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("Wystąpił nieznany błąd: ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Wystąpił nieznany błąd: ");
    }
}

void AuthService::publish(std::optional<AuthUser> user)
{
    m_hasState = true;
    m_user = std::move(user);
    emit authStateChanged(m_user.has_value(), m_user.value_or(AuthUser {}));
}

} // namespace korvena
