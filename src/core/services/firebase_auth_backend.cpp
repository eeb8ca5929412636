/*
 * Signs in against the Firebase Identity Toolkit REST API with blocking HTTP requests, and keeps
 * the sign-in for the next run in an encrypted session file. The methods that touch the session
 * lock the Impl mutex and work through Impl. post() sends one request on the calling thread, and
 * replyObject and errorFromServer turn the reply into JSON or into an AuthException carrying the
 * SDKs' client code. signedInFrom and takeTokens hold the user, the ID token, the refresh token
 * and its expiry in memory. persist seals the uid and refresh token into the file, and readStored
 * reads them back for restoreSession. An ID token within a minute of expiry is replaced through
 * the Secure Token endpoint, and a rotated refresh token is written to the file again.
 */
#include "core/services/firebase_auth_backend.h"

#include "core/config/app_config.h"
#include "core/config/logging.h"
#include "core/database/encryption_helper.h"
#include "core/services/session_seal.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>
#include <stdexcept>

namespace korvena {

namespace {

// Owner read and write only, for the session file. A folder this backend creates also gets
// ExeOwner so it can be entered.
const auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Reads of the session file stop at 64 * 1024 = 65536 bytes.
constexpr qint64 kMaxSessionFileBytes = 64 * 1024;
// An ID token this close to its end is refreshed before use.
constexpr qint64 kExpiryMarginSecs = 60;
// Beyond the transfer timeout, in case a stalled connection never reports one.
constexpr int kGuardExtraMs = 5000;

// The two client codes that isTransient treats as passing failures, for which restoreSession keeps
// the stored session instead of deleting it.
const char *const kNetworkCode = "network-request-failed";
const char *const kInternalCode = "internal-error";

// One row of the translation table: the service's error code, then the client code and message
// that replace it.
struct ServerCode {
    const char *server;
    const char *code;
    const char *message;
};

// The client codes and texts the official SDKs give for the service's error replies.
const ServerCode kServerCodes[] = {
    { "EMAIL_NOT_FOUND", "user-not-found",
        "There is no user record corresponding to this identifier. The user may have been deleted." },
    { "INVALID_PASSWORD", "wrong-password", "The password is invalid or the user does not have a password." },
    { "EMAIL_EXISTS", "email-already-in-use", "The email address is already in use by another account." },
    { "INVALID_EMAIL", "invalid-email", "The email address is badly formatted." },
    { "MISSING_EMAIL", "invalid-email", "The email address is badly formatted." },
    { "WEAK_PASSWORD", "weak-password", "The password must be 6 characters long or more." },
    { "MISSING_PASSWORD", "missing-password", "A non-empty password must be provided." },
    { "INVALID_LOGIN_CREDENTIALS", "invalid-credential",
        "The supplied auth credential is incorrect, malformed or has expired." },
    { "TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests",
        "We have blocked all requests from this device due to unusual activity. Try again later." },
    { "USER_DISABLED", "user-disabled", "The user account has been disabled by an administrator." },
    { "OPERATION_NOT_ALLOWED", "operation-not-allowed",
        "The given sign-in provider is disabled for this Firebase project." },
    { "PASSWORD_LOGIN_DISABLED", "operation-not-allowed",
        "The given sign-in provider is disabled for this Firebase project." },
    { "INVALID_ID_TOKEN", "invalid-user-token", "This user's credential isn't valid for this project." },
    { "INVALID_REFRESH_TOKEN", "user-token-expired",
        "The user's credential is no longer valid. The user must sign in again." },
    { "TOKEN_EXPIRED", "user-token-expired",
        "The user's credential is no longer valid. The user must sign in again." },
    { "USER_NOT_FOUND", "user-token-expired",
        "The user's credential is no longer valid. The user must sign in again." },
    { "CREDENTIAL_TOO_OLD_LOGIN_AGAIN", "requires-recent-login",
        "This operation is sensitive and requires recent authentication. Log in again before retrying "
        "this request." },
};

// Throws a plain std::runtime_error, not AuthException, so handlers that catch only AuthException
// let it pass and AuthService reports it as an unknown error.
[[noreturn]] void storageFailure(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// "TOO_MANY_X" -> "too-many-x", for codes the table does not know.
QString clientCodeFor(const QString &serverCode)
{
    // Example: "QUOTA_EXCEEDED" becomes "quota-exceeded".
    QString code = serverCode.toLower();
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    return code;
}

bool isTransient(const AuthException &e)
{
    return e.code() == QLatin1String(kNetworkCode) || e.code() == QLatin1String(kInternalCode);
}

using StoredSession = FirebaseAuthBackend::StoredSession;

} // namespace

// The configuration and the in-memory session. `mutex` serialises the public calls that use the
// tokens and the file.
struct FirebaseAuthBackend::Impl {
    FirebaseOptions options;
    QString directory;
    std::mutex mutex;

    // The signed-in user of this run and its tokens; never written anywhere but the encrypted file.
    std::optional<AuthUser> user;
    // Empty until a sign-in or restore. freshIdToken treats empty as expired and exchanges the
    // refresh token.
    QString idToken;
    QString refreshToken;
    // Absolute expiry in UTC, computed when the token is received.
    QDateTime idTokenExpiry;

    // The session file lives in the data directory given to the constructor.
    QString sessionPath() const { return QDir(directory).filePath(sessionFileName()); }

    QUrl endpoint(const QString &service, const QString &path) const
    {
        QUrl url;
        if (options.emulatorHost.isEmpty()) {
            url = QUrl(QStringLiteral("https://%1.googleapis.com/v1/%2").arg(service, path));
        } else {
            // The emulator serves every API on one host, prefixed by the API's own host name.
            url = QUrl(
                QStringLiteral("http://%1/%2.googleapis.com/v1/%3").arg(options.emulatorHost, service, path));
        }
        QUrlQuery query;
        // Every request to either service carries the API key as the `key` query item.
        query.addQueryItem(QStringLiteral("key"), options.apiKey);
        url.setQuery(query);
        return url;
    }

    QUrl identityToolkit(const char *method) const
    {
        // Example: "signUp" gives identitytoolkit.googleapis.com/v1/accounts:signUp?key=… on the
        // production host.
        return endpoint(
            QStringLiteral("identitytoolkit"), QStringLiteral("accounts:") + QLatin1String(method));
    }

    // One blocking request on the calling thread; its own manager and event loop live there too.
    QJsonObject post(const QUrl &url, const QByteArray &body, const QByteArray &contentType) const
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        // Qt aborts the transfer after this many milliseconds of inactivity.
        request.setTransferTimeout(options.requestTimeoutMs);
        if (!options.appId.isEmpty())
            request.setRawHeader("X-Firebase-gmpid", options.appId.toUtf8());
        // The reply is owned here and deleted when post returns, before the stack-local manager
        // goes away.
        std::unique_ptr<QNetworkReply> reply(manager.post(request, body));

        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer guard;
        guard.setSingleShot(true);
        // If Qt's transfer timeout never fires, the guard aborts the reply. An abort also emits
        // finished, which ends the loop.
        QObject::connect(&guard, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
        guard.start(options.requestTimeoutMs + kGuardExtraMs);
        // A reply that is already finished would never emit finished again, so the loop is entered
        // only while it is still running.
        if (!reply->isFinished())
            loop.exec();

        // Any reply with an HTTP status, including 4xx and 5xx, goes to replyObject. Only a
        // missing status counts as a network error.
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // No reply at all: refused, unreachable, timed out. Qt's error text names the URL with
        // the key, so it is not passed on.
        if (!status.isValid())
            throw networkError();
        return replyObject(status.toInt(), reply->readAll());
    }

    QJsonObject postJson(const QUrl &url, const QJsonObject &body) const
    {
        return post(url, QJsonDocument(body).toJson(QJsonDocument::Compact), "application/json");
    }

    void takeTokens(const QString &newIdToken, const QString &newRefreshToken, const QString &expiresIn)
    {
        // Empty values keep the current tokens. A missing or unparsable lifetime counts as 3600
        // seconds: "3600" and "" both give one hour from now.
        if (!newIdToken.isEmpty()) {
            idToken = newIdToken;
            bool ok = false;
            const qint64 secs = expiresIn.toLongLong(&ok);
            idTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(ok ? secs : 3600);
        }
        if (!newRefreshToken.isEmpty())
            refreshToken = newRefreshToken;
    }

    // The Secure Token exchange: a fresh ID token, and perhaps a new refresh token.
    QString exchangeRefreshToken(const QString &token, QString *newRefreshToken, QString *expiresIn) const
    {
        // The Secure Token endpoint takes a form-encoded body, not JSON.
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
        form.addQueryItem(QStringLiteral("refresh_token"), token);
        const QJsonObject reply = post(endpoint(QStringLiteral("securetoken"), QStringLiteral("token")),
            form.query(QUrl::FullyEncoded).toUtf8(), "application/x-www-form-urlencoded");
        *newRefreshToken = reply.value(QStringLiteral("refresh_token")).toString();
        *expiresIn = reply.value(QStringLiteral("expires_in")).toString();
        const QString id = reply.value(QStringLiteral("id_token")).toString();
        // A success without an ID token is treated as an internal error, which isTransient counts
        // as passing.
        if (id.isEmpty())
            throw AuthException(
                QString::fromLatin1(kInternalCode), QStringLiteral("An internal error has occurred."));
        return id;
    }

    AuthUser lookup(const QString &token) const
    {
        const QJsonObject reply
            = postJson(identityToolkit("lookup"), { { QStringLiteral("idToken"), token } });
        const QJsonArray users = reply.value(QStringLiteral("users")).toArray();
        // No user in the reply is reported as USER_NOT_FOUND, which the table maps to
        // "user-token-expired".
        if (users.isEmpty())
            throw errorFromServer(QStringLiteral("USER_NOT_FOUND"));
        const QJsonObject u = users.first().toObject();
        return { u.value(QStringLiteral("localId")).toString(), u.value(QStringLiteral("email")).toString(),
            u.value(QStringLiteral("displayName")).toString() };
    }

    // A valid ID token of the signed-in user, refreshed when it is about to run out.
    QString freshIdToken()
    {
        // Example: a token with 120 seconds left is reused. One with 60 seconds or less left, or
        // none at all, is exchanged.
        if (!idToken.isEmpty() && QDateTime::currentDateTimeUtc().secsTo(idTokenExpiry) > kExpiryMarginSecs)
            return idToken;
        QString rotated;
        QString expiresIn;
        const QString id = exchangeRefreshToken(refreshToken, &rotated, &expiresIn);
        // Compared before takeTokens overwrites refreshToken. Only a new and different token is
        // worth writing to the file.
        const bool rotatedToken = !rotated.isEmpty() && rotated != refreshToken;
        takeTokens(id, rotated, expiresIn);
        if (rotatedToken)
            persist();
        return idToken;
    }

    // The account behind a sign-in reply. After a sign-in the profile is read back, as the SDKs do,
    // since the reply need not carry the display name; a new account has none yet, and a lookup
    // that failed must not hide that the account was made.
    AuthUser signedInFrom(const QJsonObject &reply, bool readProfile)
    {
        const QString id = reply.value(QStringLiteral("idToken")).toString();
        const QString refresh = reply.value(QStringLiteral("refreshToken")).toString();
        // A reply missing the uid or either token is refused before any state changes.
        if (reply.value(QStringLiteral("localId")).toString().isEmpty() || id.isEmpty() || refresh.isEmpty())
            throw AuthException(
                QString::fromLatin1(kInternalCode), QStringLiteral("An internal error has occurred."));
        // A failed lookup throws before `user` and the tokens are touched, so the earlier session
        // stays in memory.
        const AuthUser u = readProfile ? lookup(id)
                                       : AuthUser { reply.value(QStringLiteral("localId")).toString(),
                                             reply.value(QStringLiteral("email")).toString(), QString() };
        user = u;
        idToken.clear();
        refreshToken.clear();
        takeTokens(id, refresh, reply.value(QStringLiteral("expiresIn")).toString());
        // Called after the new user and tokens are in place, so the file holds this sign-in.
        persist();
        return u;
    }

    // Memory only: the session file is left where it is.
    void forget()
    {
        user.reset();
        idToken.clear();
        refreshToken.clear();
        idTokenExpiry = {};
    }

    void removeFile() const
    {
        // A missing file is not an error. An existing file that cannot be removed throws.
        if (QFileInfo::exists(sessionPath()) && !QFile::remove(sessionPath()))
            storageFailure(QStringLiteral("cannot remove %1").arg(sessionPath()));
    }

    // Keeps the sign-in for the next run. A sign-in that cannot be kept still holds for this run,
    // as the SDKs fall back to memory; the token is never written unencrypted.
    void persist() const
    {
        // Without a user and a refresh token there is nothing to keep, and the file is left as it
        // is.
        if (!user || refreshToken.isEmpty())
            return;
        const QJsonObject record { { QStringLiteral("uid"), user->uid },
            { QStringLiteral("refreshToken"), refreshToken } };
        const QString plain = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
        // Under key slots the record key is not there at the next start: the token has a key of its own.
        const QString sealed = EncryptionHelper::usesKeySlots() ? SessionSeal::seal(directory, plain)
                                                                : EncryptionHelper::encryptData(plain);
        try {
            // An empty result, or one equal to the plain JSON, means nothing was encrypted, so the
            // token is never written in the clear.
            if (sealed.isEmpty() || sealed == plain) {
                // An earlier run's token belongs to another sign-in now.
                removeFile();
                qCWarning(lcSignIn).noquote()
                    << "Logowanie nie zostanie zapamiętane: klucz rekordów jest niedostępny";
                return;
            }
            const QByteArray bytes = sealed.toUtf8();
            // QSaveFile writes to a temporary file and replaces the session file only on commit,
            // so a failed write leaves the old file in place.
            QSaveFile file(sessionPath());
            bool ok = file.open(QIODevice::WriteOnly);
            // Restricted before anything is written.
            ok = ok && file.setPermissions(kOwnerOnly);
            // A short write counts as a failure, just like a failed open.
            ok = ok && file.write(bytes) == bytes.size();
            if (!ok) {
                const QString reason = file.errorString();
                // The error text is read before cancelWriting, and the cancel discards the partial
                // temporary file.
                file.cancelWriting();
                storageFailure(reason);
            }
            if (!file.commit())
                storageFailure(file.errorString());
        } catch (const std::exception &e) {
            qCWarning(lcSignIn).noquote()
                << "Logowanie nie zostanie zapamiętane:" << sessionPath() << e.what();
        }
    }

    std::optional<StoredSession> readStored() const
    {
        QFile file(sessionPath());
        // A file that is missing or cannot be opened simply means no stored session.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Only the first 64 KiB are read, with surrounding whitespace trimmed, before the format
        // is checked.
        const QByteArray bytes = file.read(kMaxSessionFileBytes).trimmed();
        if (SessionSeal::isSealed(bytes)) {
            // Made under key slots: a deployment that configured a record key since starts afresh.
            if (!EncryptionHelper::usesKeySlots())
                return std::nullopt;
            // Opened with the data directory, which SessionSeal uses for its own key. A file that
            // will not open gives no session.
            const auto plain = SessionSeal::open(directory, bytes);
            return plain ? sessionFromJson(*plain) : std::nullopt;
        }
        // Otherwise the bytes are taken as the EncryptionHelper format that persist writes when
        // key slots are off.
        return sessionFromFile(bytes);
    }
};

FirebaseOptions FirebaseOptions::fromConfig()
{
    // Each option comes from its environment variable or from the matching firebase/ key in the
    // settings, trimmed.
    auto value = [](const char *env, const char *key) {
        return AppConfig::value(env, QStringLiteral("firebase/") + QLatin1String(key)).trimmed();
    };
    FirebaseOptions o;
    o.apiKey = value("KORVENA_FIREBASE_API_KEY", "apiKey");
    o.appId = value("KORVENA_FIREBASE_APP_ID", "appId");
    o.messagingSenderId = value("KORVENA_FIREBASE_MESSAGING_SENDER_ID", "messagingSenderId");
    o.projectId = value("KORVENA_FIREBASE_PROJECT_ID", "projectId");
    o.authDomain = value("KORVENA_FIREBASE_AUTH_DOMAIN", "authDomain");
    o.storageBucket = value("KORVENA_FIREBASE_STORAGE_BUCKET", "storageBucket");
    o.measurementId = value("KORVENA_FIREBASE_MEASUREMENT_ID", "measurementId");
    // Setting this makes endpoint() send every request over plain http to that host.
    o.emulatorHost = value("FIREBASE_AUTH_EMULATOR_HOST", "authEmulatorHost");
    return o;
}

// Only stores the options. The key and the folder are checked in initialize().
FirebaseAuthBackend::FirebaseAuthBackend(FirebaseOptions options, QString dataDirectory)
    : d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    d->directory = std::move(dataDirectory);
}

FirebaseAuthBackend::~FirebaseAuthBackend() = default;

QString FirebaseAuthBackend::missingApiKeyMessage()
{
    return QStringLiteral("Brak klucza Web API Firebase: ustaw zmienną KORVENA_FIREBASE_API_KEY "
                          "albo klucz firebase/apiKey w pliku ustawień %1")
        .arg(AppConfig::settingsFilePath());
}

AuthException FirebaseAuthBackend::errorFromServer(const QString &serverMessage)
{
    // The service writes "CODE" or "CODE : detail".
    const qsizetype split = serverMessage.indexOf(QLatin1String(" : "));
    // Example: "WEAK_PASSWORD : Password too short" splits into the code WEAK_PASSWORD and a
    // detail. A table match returns the table's client code and message, and the detail is
    // dropped.
    const QString serverCode = (split < 0 ? serverMessage : serverMessage.left(split)).trimmed();
    const QString detail = split < 0 ? QString() : serverMessage.mid(split + 3).trimmed();
    for (const ServerCode &entry : kServerCodes) {
        if (serverCode == QLatin1String(entry.server))
            return AuthException(QString::fromLatin1(entry.code), QString::fromLatin1(entry.message));
    }
    // A reply without a code still fails with one, and never with an empty text.
    if (serverCode.isEmpty())
        return AuthException(QString::fromLatin1(kInternalCode),
            detail.isEmpty() ? QStringLiteral("An internal error has occurred.") : detail);
    // With no " : " the whole message is the code, so this text misses the table and is recognised
    // by its prefix instead.
    if (serverMessage.startsWith(QLatin1String("API key not valid")))
        return AuthException(QStringLiteral("invalid-api-key"),
            QStringLiteral("Your API key is invalid, please check you have copied it correctly."));
    // Unknown codes are still reported. Example: "QUOTA_EXCEEDED : slow down" gives code
    // "quota-exceeded" and message "slow down". Without a detail, the server code itself becomes
    // the message.
    return AuthException(clientCodeFor(serverCode), detail.isEmpty() ? serverCode : detail);
}

QJsonObject FirebaseAuthBackend::replyObject(int httpStatus, const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Only a 2xx status with a JSON object body succeeds. A 2xx with any other body falls through
    // to internal-error.
    if (httpStatus >= 200 && httpStatus < 300 && doc.isObject())
        return doc.object();
    const QJsonValue error = doc.object().value(QStringLiteral("error"));
    if (error.isObject()) {
        const QString message = error.toObject().value(QStringLiteral("message")).toString();
        // Server messages are translated only below 500. A 5xx, or a body without error.message,
        // becomes internal-error with the status in the text, which isTransient treats as passing.
        if (!message.isEmpty() && httpStatus < 500)
            throw errorFromServer(message);
    }
    throw AuthException(QString::fromLatin1(kInternalCode),
        QStringLiteral("An internal error has occurred. (HTTP %1)").arg(httpStatus));
}

std::optional<FirebaseAuthBackend::StoredSession> FirebaseAuthBackend::sessionFromFile(
    const QByteArray &fileBytes)
{
    // The same 64 KiB cap as readStored, applied again to the bytes given here.
    const QString sealed = QString::fromUtf8(fileBytes.left(kMaxSessionFileBytes)).trimmed();
    if (sealed.isEmpty())
        return std::nullopt;
    const QString plain = EncryptionHelper::decryptData(sealed);
    // The helper hands back its input when it cannot decrypt; a file in the clear is no session.
    if (plain == sealed)
        return std::nullopt;
    return sessionFromJson(plain);
}

std::optional<FirebaseAuthBackend::StoredSession> FirebaseAuthBackend::sessionFromJson(const QString &plain)
{
    // Invalid JSON yields an empty object, so both fields come back empty and the check below
    // refuses it.
    const QJsonObject record = QJsonDocument::fromJson(plain.toUtf8()).object();
    StoredSession stored { record.value(QStringLiteral("uid")).toString(),
        record.value(QStringLiteral("refreshToken")).toString() };
    // A record needs both the uid and the refresh token to count as a session.
    if (stored.uid.isEmpty() || stored.refreshToken.isEmpty())
        return std::nullopt;
    return stored;
}

AuthException FirebaseAuthBackend::networkError()
{
    // The fixed message never includes Qt's error text, which would name the URL and its key.
    return AuthException(QString::fromLatin1(kNetworkCode),
        QStringLiteral(
            "A network error (such as timeout, interrupted connection or unreachable host) has occurred."));
}

void FirebaseAuthBackend::initialize()
{
    std::lock_guard lock(d->mutex);
    // An empty key fails start-up as a plain exception, which AuthService::initialize turns into
    // its error text.
    if (d->options.apiKey.isEmpty())
        throw std::runtime_error(missingApiKeyMessage().toStdString());
    QFileInfo info(d->directory);
    // A path that exists but is a file cannot hold the session.
    if (info.exists() && !info.isDir())
        storageFailure(QStringLiteral("%1 is not a folder").arg(d->directory));
    if (!info.exists()) {
        if (!QDir().mkpath(d->directory))
            storageFailure(QStringLiteral("cannot create the folder %1").arg(d->directory));
        // A folder created here is restricted to its owner.
        QFile::setPermissions(d->directory, kOwnerOnly | QFileDevice::ExeOwner);
    }
}

std::optional<AuthUser> FirebaseAuthBackend::restoreSession()
{
    std::lock_guard lock(d->mutex);
    // Starts from an empty memory state, so every failure below leaves nobody signed in.
    d->forget();
    const auto stored = d->readStored();
    if (!stored)
        return std::nullopt;
    try {
        QString rotated;
        QString expiresIn;
        // The stored refresh token must still buy an ID token, and the lookup shows whose it is.
        const QString id = d->exchangeRefreshToken(stored->refreshToken, &rotated, &expiresIn);
        const AuthUser found = d->lookup(id);
        // A file whose uid differs from the token's account is treated as USER_NOT_FOUND. That
        // maps to "user-token-expired", which is not transient, so the file is removed.
        if (found.uid != stored->uid)
            throw errorFromServer(QStringLiteral("USER_NOT_FOUND"));
        d->user = found;
        // The stored token is set first, so takeTokens keeps it unless the exchange returned a new
        // one. Only a changed token is written back.
        d->refreshToken = stored->refreshToken;
        d->takeTokens(id, rotated, expiresIn);
        if (d->refreshToken != stored->refreshToken)
            d->persist();
        return found;
    } catch (const AuthException &e) {
        d->forget();
        // Network and internal errors keep the file, so a later start can try again.
        if (isTransient(e)) {
            // Kept: the next start with a network restores it.
            qCWarning(lcSignIn).noquote() << "Nie można przywrócić logowania:" << e.message();
            return std::nullopt;
        }
        // Expired, revoked or deleted: the token is worth nothing any more.
        d->removeFile();
        return std::nullopt;
    }
}

AuthUser FirebaseAuthBackend::signIn(const QString &email, const QString &password)
{
    std::lock_guard lock(d->mutex);
    const QJsonObject reply = d->postJson(d->identityToolkit("signInWithPassword"),
        { { QStringLiteral("email"), email }, { QStringLiteral("password"), password },
            { QStringLiteral("returnSecureToken"), true } });
    // A sign-in reads the profile back, so the display name is filled.
    return d->signedInFrom(reply, true);
}

AuthUser FirebaseAuthBackend::createUser(const QString &email, const QString &password)
{
    std::lock_guard lock(d->mutex);
    const QJsonObject reply = d->postJson(d->identityToolkit("signUp"),
        { { QStringLiteral("email"), email }, { QStringLiteral("password"), password },
            { QStringLiteral("returnSecureToken"), true } });
    // A new account skips the lookup, so its returned user has no display name.
    return d->signedInFrom(reply, false);
}

AuthUser FirebaseAuthBackend::updateDisplayName(const AuthUser &user, const QString &displayName)
{
    std::lock_guard lock(d->mutex);
    // Works only on the account this backend has signed in. Any other uid gets "no-current-user".
    if (!d->user || d->user->uid != user.uid)
        throw AuthException(
            QStringLiteral("no-current-user"), QStringLiteral("No user currently signed in."));
    // May exchange the refresh token, and persist it, before the update is sent.
    const QString token = d->freshIdToken();
    const QJsonObject reply = d->postJson(d->identityToolkit("update"),
        { { QStringLiteral("idToken"), token }, { QStringLiteral("displayName"), displayName },
            { QStringLiteral("returnSecureToken"), true } });
    const QString rotated = reply.value(QStringLiteral("refreshToken")).toString();
    // Compared before takeTokens changes refreshToken, so only a real rotation is written to the
    // file.
    const bool changed = !rotated.isEmpty() && rotated != d->refreshToken;
    d->takeTokens(reply.value(QStringLiteral("idToken")).toString(), rotated,
        reply.value(QStringLiteral("expiresIn")).toString());
    // When the reply carries no displayName, the requested one is kept.
    d->user->displayName = reply.value(QStringLiteral("displayName")).toString(displayName);
    const QString email = reply.value(QStringLiteral("email")).toString();
    if (!email.isEmpty())
        d->user->email = email;
    if (changed)
        d->persist();
    return *d->user;
}

void FirebaseAuthBackend::signOut()
{
    std::lock_guard lock(d->mutex);
    // Memory is cleared before the file, so a removal failure still leaves this run signed out.
    d->forget();
    d->removeFile();
}

void FirebaseAuthBackend::updatePassword(const AuthUser &user, const QString &newPassword)
{
    std::lock_guard lock(d->mutex);
    // The same uid check as updateDisplayName: only the signed-in account's password can change.
    if (!d->user || d->user->uid != user.uid)
        throw AuthException(
            QStringLiteral("no-current-user"), QStringLiteral("No user currently signed in."));
    const QString token = d->freshIdToken();
    const QJsonObject reply = d->postJson(d->identityToolkit("update"),
        { { QStringLiteral("idToken"), token }, { QStringLiteral("password"), newPassword },
            { QStringLiteral("returnSecureToken"), true } });
    // A new password revokes the old tokens: the ones in the reply keep the sign-in.
    d->takeTokens(reply.value(QStringLiteral("idToken")).toString(),
        reply.value(QStringLiteral("refreshToken")).toString(),
        reply.value(QStringLiteral("expiresIn")).toString());
    // Written every time, so the file holds the refresh token from the reply, not the revoked one.
    d->persist();
}

void FirebaseAuthBackend::sendPasswordResetEmail(const QString &email)
{
    std::lock_guard lock(d->mutex);
    // The reply body is not used, but a refusal still throws from replyObject.
    d->postJson(d->identityToolkit("sendOobCode"),
        { { QStringLiteral("requestType"), QStringLiteral("PASSWORD_RESET") },
            { QStringLiteral("email"), email } });
}

} // namespace korvena
