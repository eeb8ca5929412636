/*
 * Keeps local accounts and the remembered sign-in for one data folder: an owner-only SQLite
 * accounts file holds users and sessions, and a session file beside it holds the current token.
 * Impl opens the connection lazily through connection(), which also initialises libsodium, and
 * every public call takes Impl's mutex before touching the file. Sign-in and account creation do
 * the slow password derivation first. They then make every write in one BEGIN IMMEDIATE
 * transaction: a rehash or the new user, plus a session. A session is a random token whose hash is
 * stored in sessions and whose hex goes to the session file; restoreSession hashes the file's
 * token and joins it to users. Errors the user can act on are AuthException codes, and storage
 * problems are std::runtime_error.
 */
#include "core/services/local_auth_backend.h"

#include "core/config/logging.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>
#include <sqlite3.h>

#include <array>
#include <mutex>
#include <stdexcept>

namespace korvena {

namespace {

// The raw token is 32 random bytes; the session file holds it as 64 hex characters and a newline.
constexpr std::size_t kTokenBytes = 32;
// Only this hash is stored in the sessions table, so the raw token exists only in the session
// file.
constexpr std::size_t kTokenHashBytes = 32;
// A uid is 16 random bytes, written as 32 hex characters.
constexpr std::size_t kUidBytes = 16;
// A connection that finds the file locked by another retries for up to 5 s before the call fails
// with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;
// Counted in code points (toUcs4), so a character outside the BMP counts once, not twice.
constexpr qsizetype kMinPasswordLength = 6;
// A stored hash with this prefix is in the shared derivation's form; anything else is read as
// libsodium's own hash string.
constexpr char kHashPrefix[] = "$kv1$";
// Bounds for a stored cost: libsodium's SENSITIVE limits.
constexpr unsigned long long kMaxOpsLimit = crypto_pwhash_OPSLIMIT_SENSITIVE;
// verifyPassword rejects a stored cost above these before deriving anything.
constexpr unsigned long long kMaxMemLimit = crypto_pwhash_MEMLIMIT_SENSITIVE;

// Files get owner read/write only; the folder adds ExeOwner so it can be entered.
const auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The code string is what callers match on; the message is for display.
[[noreturn]] void refuse(const char *code, const char *message)
{
    throw AuthException(QString::fromLatin1(code), QString::fromLatin1(message));
}

[[noreturn]] void userNotFound()
{
    refuse("user-not-found",
        "There is no user record corresponding to this identifier. The user may have been deleted.");
}

[[noreturn]] void wrongPassword()
{
    refuse("wrong-password", "The password is invalid or the user does not have a password.");
}

// Storage problems are runtime_error, not AuthException, so callers can tell a broken file from a
// refused sign-in.
[[noreturn]] void storageFailure(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Message form: "<accounts file name>: <SQLite's message> (prepare)".
[[noreturn]] void sqliteFailure(sqlite3 *db, const char *what)
{
    storageFailure(QStringLiteral("%1: %2 (%3)")
                       .arg(LocalAuthBackend::accountsFileName(), QString::fromUtf8(sqlite3_errmsg(db)),
                           QString::fromLatin1(what)));
}

void ensureSodium()
{
    // The function-local static is initialised once, thread-safely; a failed start is remembered,
    // and every later call throws.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        storageFailure(QStringLiteral("libsodium could not be initialised"));
}

// Removes group and other access; never widens what the owner has.
void restrictToOwner(const QString &path)
{
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions current = QFile::permissions(path);
    // Permissions are only touched when a group or other bit is set, and the result keeps just the
    // owner's existing bits.
    if (current & others)
        QFile::setPermissions(
            path, current & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// Wraps one prepared statement: the constructor throws runtime_error when SQL cannot be prepared,
// and the destructor finalizes it.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            sqliteFailure(db, "prepare");
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `utf8` is freed
        // when bind returns.
        if (sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT)
            != SQLITE_OK)
            sqliteFailure(m_db, "bind");
    }
    void bind(int index, const unsigned char *data, std::size_t size)
    {
        // Copied as well, so the caller's buffer, such as a token hash on the stack, may go away
        // after binding.
        if (sqlite3_bind_blob(m_stmt, index, data, int(size), SQLITE_TRANSIENT) != SQLITE_OK)
            sqliteFailure(m_db, "bind");
    }

    // The raw step result, for callers that handle a constraint themselves.
    int stepRaw() { return sqlite3_step(m_stmt); }

    // True while a row is available.
    bool step()
    {
        // SQLITE_ROW means a row is available and SQLITE_DONE means the statement finished;
        // anything else throws, including BUSY after the timeout and constraint failures.
        const int rc = stepRaw();
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        sqliteFailure(m_db, "step");
    }

    QString text(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        // A NULL column gives a null QString; the length comes from sqlite3_column_bytes rather
        // than from a terminator.
        return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

void execute(sqlite3 *db, const char *sql)
{
    // sqlite3_exec runs every statement in the text, which kSchema's two CREATE statements need.
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        sqliteFailure(db, "exec");
}

// Rolls back unless committed, so a failed step leaves no half-made account or session.
class Transaction {
public:
    explicit Transaction(sqlite3 *db)
        : m_db(db)
    {
        // IMMEDIATE takes the write lock at BEGIN, so a competing writer waits through the busy
        // timeout here instead of failing part-way through the transaction.
        execute(db, "BEGIN IMMEDIATE");
    }
    ~Transaction()
    {
        // Errors from ROLLBACK are ignored because a destructor must not throw.
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        execute(m_db, "COMMIT");
        // Set only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
        m_done = true;
    }

private:
    sqlite3 *m_db;
    bool m_done = false;
};

// `bytes` must be at most 64 to fit both buffers; the one caller passes kUidBytes, 16, which gives
// 32 hex characters.
QString randomHex(std::size_t bytes)
{
    std::array<unsigned char, 64> buffer {};
    ensureSodium();
    randombytes_buf(buffer.data(), bytes);
    std::array<char, 2 * 64 + 1> hex {};
    sodium_bin2hex(hex.data(), hex.size(), buffer.data(), bytes);
    return QString::fromLatin1(hex.data());
}

using Token = std::array<unsigned char, kTokenBytes>;
using TokenHash = std::array<unsigned char, kTokenHashBytes>;

TokenHash hashToken(const Token &token)
{
    TokenHash out {};
    ensureSodium();
    // Unkeyed BLAKE2b with a 32-byte digest; the same token always gives the same hash, which is
    // how restoreSession and deleteSession find the row.
    crypto_generichash(out.data(), out.size(), token.data(), token.size(), nullptr, 0);
    return out;
}

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// The UNIQUE constraint on email backs createUserWithKey's race check. ON DELETE CASCADE only acts
// because open() turns foreign_keys on for the connection.
const char *const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
    uid TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    display_name TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash BLOB PRIMARY KEY,
    uid TEXT NOT NULL REFERENCES users(uid) ON DELETE CASCADE,
    created_at TEXT NOT NULL
);
)sql";

} // namespace

// The mutex guards both `db` and the session file; `cost` is used for new hashes and is also the
// floor below which a stored hash gets rewritten.
struct LocalAuthBackend::Impl {
    QString directory;
    HashCost cost;
    // Stays null until open() has fully succeeded, so connection() tries again on the next call.
    sqlite3 *db = nullptr;
    std::mutex mutex;

    QString accountsPath() const { return QDir(directory).filePath(accountsFileName()); }
    QString sessionPath() const { return QDir(directory).filePath(sessionFileName()); }

    ~Impl() { close(); }

    void close()
    {
        // sqlite3_close_v2 puts off the real close until any statements still unfinalized are
        // finalized.
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }

    void prepareDirectory() const
    {
        QFileInfo info(directory);
        // A file where the folder should be is refused. A missing folder is created owner-only,
        // and an existing folder's permissions are left as they are.
        if (info.exists() && !info.isDir())
            storageFailure(QStringLiteral("%1 is not a folder").arg(directory));
        if (!info.exists()) {
            if (!QDir().mkpath(directory))
                storageFailure(QStringLiteral("cannot create the folder %1").arg(directory));
            // The result is not checked, so a filesystem without Unix modes does not stop
            // start-up.
            QFile::setPermissions(directory, kOwnerOnly | QFileDevice::ExeOwner);
        }
    }

    void open()
    {
        prepareDirectory();
        const QString path = accountsPath();
        if (!QFileInfo::exists(path)) {
            // Created empty first so it is owner-only before any account is written;
            // SQLite gives its journal the same mode.
            QFile file(path);
            // NewOnly fails if the file appeared meanwhile, instead of adopting a file this code
            // did not create.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                storageFailure(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
            file.setPermissions(kOwnerOnly);
        } else {
            restrictToOwner(path);
        }

        sqlite3 *handle = nullptr;
        const QByteArray nativePath = QFile::encodeName(path);
        // Opened without SQLITE_OPEN_CREATE, so SQLite never creates the file itself with its
        // default mode; the step above has already made it.
        const int rc = sqlite3_open_v2(nativePath.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite may return no handle when it cannot allocate one; any handle it did return
            // must be closed even though opening failed.
            const QString reason
                = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
            sqlite3_close_v2(handle);
            storageFailure(QStringLiteral("%1: %2 (open)").arg(accountsFileName(), reason));
        }
        try {
            sqlite3_busy_timeout(handle, kBusyTimeoutMs);
            // With extended codes on, a result such as SQLITE_CONSTRAINT_UNIQUE must be masked
            // with 0xff to compare against the primary code.
            sqlite3_extended_result_codes(handle, 1);
            execute(handle, "PRAGMA foreign_keys = ON");
            execute(handle, kSchema);
        } catch (...) {
            sqlite3_close_v2(handle);
            throw;
        }
        // Assigned last, so a handle whose setup threw is never kept.
        db = handle;
    }

    // The open connection; a file that could not be opened earlier is tried again.
    // Every call that hashes or draws randomness comes through here, on the worker thread:
    // libsodium's start-up stays off the window's start.
    sqlite3 *connection()
    {
        ensureSodium();
        if (!db)
            open();
        return db;
    }

    std::optional<Token> readToken() const
    {
        QFile file(sessionPath());
        // A missing or unreadable session file means nobody is remembered, not an error.
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // Up to 128 bytes are read, so a longer file fails the length check instead of being cut
        // to a valid-looking 64 characters.
        const QByteArray hex = file.read(4 * kTokenBytes).trimmed();
        Token token {};
        std::size_t length = 0;
        // Anything but exactly 64 hex characters decoding to 32 bytes is treated as no session.
        if (hex.size() != qsizetype(2 * kTokenBytes)
            || sodium_hex2bin(token.data(), token.size(), hex.constData(), std::size_t(hex.size()), nullptr,
                   &length, nullptr)
                != 0
            || length != kTokenBytes)
            return std::nullopt;
        return token;
    }

    void writeToken(const Token &token) const
    {
        std::array<char, 2 * kTokenBytes + 1> hex {};
        sodium_bin2hex(hex.data(), hex.size(), token.data(), token.size());
        // QSaveFile writes to a temporary file and replaces the old one only on commit, so a
        // failed write keeps the previous token file whole.
        QSaveFile file(sessionPath());
        bool ok = file.open(QIODevice::WriteOnly);
        // Restricted before the token is written.
        ok = ok && file.setPermissions(kOwnerOnly);
        ok = ok && file.write(hex.data(), qint64(2 * kTokenBytes)) == qint64(2 * kTokenBytes);
        ok = ok && file.write("\n", 1) == 1;
        // The hex copy of the token is wiped whether or not the write succeeded.
        sodium_memzero(hex.data(), hex.size());
        if (!ok) {
            const QString reason = file.errorString();
            file.cancelWriting();
            storageFailure(QStringLiteral("cannot write %1: %2").arg(sessionPath(), reason));
        }
        if (!file.commit())
            storageFailure(QStringLiteral("cannot write %1: %2").arg(sessionPath(), file.errorString()));
    }

    void deleteSession(sqlite3 *handle, const Token &token)
    {
        const TokenHash hash = hashToken(token);
        Statement del(handle, "DELETE FROM sessions WHERE token_hash = ?1");
        del.bind(1, hash.data(), hash.size());
        // Deleting a row that does not exist is not an error.
        del.step();
    }

    // Remembers uid as signed in, replacing the sign-in remembered before; runs inside the
    // caller's transaction, which a failed file write rolls back.
    void startSession(sqlite3 *handle, const QString &uid)
    {
        Token token {};
        randombytes_buf(token.data(), token.size());
        const TokenHash hash = hashToken(token);
        // The row of the sign-in remembered before is dropped, so the session file and the
        // sessions table both name the newest one.
        if (const auto previous = readToken())
            deleteSession(handle, *previous);
        Statement insert(handle, "INSERT INTO sessions (token_hash, uid, created_at) VALUES (?1, ?2, ?3)");
        insert.bind(1, hash.data(), hash.size());
        insert.bind(2, uid);
        insert.bind(3, nowText());
        insert.step();
        // If writing the file throws, the caller's Transaction rolls back both the delete and the
        // insert, leaving the old session as it was.
        try {
            writeToken(token);
        } catch (...) {
            sodium_memzero(token.data(), token.size());
            throw;
        }
        sodium_memzero(token.data(), token.size());
    }

    // `email` must already be normalized, because the match is exact; `passwordHash` is filled
    // only when a pointer is given.
    std::optional<AuthUser> findUserByEmail(const QString &email, QString *passwordHash)
    {
        Statement select(
            connection(), "SELECT uid, email, display_name, password_hash FROM users WHERE email = ?1");
        select.bind(1, email);
        if (!select.step())
            return std::nullopt;
        if (passwordHash)
            *passwordHash = select.text(3);
        return AuthUser { select.text(0), select.text(1), select.text(2) };
    }

    // A new password's key at this backend's cost, under a fresh salt.
    PasswordKey deriveFresh(const QString &password) const
    {
        // A new salt for every call, so the same password never gives the same stored hash twice.
        return PasswordKey::derive(password, PasswordKey::freshSalt(), cost.opsLimit, cost.memLimit);
    }

    // "$kv1$ops$mem$salt$verifier": the salt and cost of the derivation and the key's login subkey.
    static QString encodeHash(const PasswordKey &key)
    {
        // At interactiveCost this gives "$kv1$2$67108864$<salt base64>$<verifier base64>".
        QByteArray verifier = key.loginVerifier();
        const QString out
            = QStringLiteral("%1%2$%3$%4$%5")
                  .arg(QLatin1String(kHashPrefix))
                  .arg(key.opsLimit())
                  .arg(qulonglong(key.memLimit()))
                  .arg(QString::fromLatin1(key.salt().toBase64()), QString::fromLatin1(verifier.toBase64()));
        // Only the local verifier copy is wiped; the returned string still carries it in base64.
        sodium_memzero(verifier.data(), std::size_t(verifier.size()));
        return out;
    }

    struct Checked {
        bool ok = false;
        // The stored hash is of an earlier kind or below today's cost: written anew after the sign-in.
        bool needsRehash = false;
    };

    // Checks `password` against the stored hash; the derivation it made is handed out in `key`.
    Checked verifyPassword(const QString &storedHash, const QString &password, PasswordKey *key) const
    {
        // Legacy hashes always report needsRehash, even on failure; signInWithKey checks `ok`
        // first.
        if (!storedHash.startsWith(QLatin1String(kHashPrefix))) {
            // An account from before the shared derivation: libsodium's own string.
            const QByteArray hash = storedHash.toLatin1();
            QByteArray utf8 = password.toUtf8();
            const bool ok
                = crypto_pwhash_str_verify(hash.constData(), utf8.constData(), std::size_t(utf8.size())) == 0;
            sodium_memzero(utf8.data(), std::size_t(utf8.size()));
            return { ok, true };
        }
        // Standard base64 has no '$', so a well-formed hash splits into exactly four parts.
        const QStringList parts = storedHash.mid(qsizetype(qstrlen(kHashPrefix))).split(QLatin1Char('$'));
        bool opsOk = false;
        bool memOk = false;
        // A missing part gives an empty string and a false flag, which the bounds check below
        // turns into a storage failure instead of a wrong-password answer.
        const unsigned long long ops = parts.value(0).toULongLong(&opsOk);
        const unsigned long long mem = parts.value(1).toULongLong(&memOk);
        const QByteArray salt = QByteArray::fromBase64(parts.value(2).toLatin1());
        const QByteArray expected = QByteArray::fromBase64(parts.value(3).toLatin1());
        // A damaged or planted cost never makes the check run away with the memory.
        if (parts.size() != 4 || !opsOk || !memOk || ops < crypto_pwhash_OPSLIMIT_MIN || ops > kMaxOpsLimit
            || mem < crypto_pwhash_MEMLIMIT_MIN || mem > kMaxMemLimit
            || salt.size() != qsizetype(crypto_pwhash_SALTBYTES) || expected.isEmpty())
            storageFailure(QStringLiteral("%1: a stored password hash is damaged").arg(accountsFileName()));
        // The stored salt and the stored cost are used, not the backend's, so a hash written at
        // another cost still verifies.
        PasswordKey derived = PasswordKey::derive(password, salt, ops, std::size_t(mem));
        QByteArray verifier = derived.loginVerifier();
        // The length is compared first, then sodium_memcmp compares in constant time.
        const bool ok = verifier.size() == expected.size()
            && sodium_memcmp(verifier.constData(), expected.constData(), std::size_t(verifier.size())) == 0;
        sodium_memzero(verifier.data(), std::size_t(verifier.size()));
        // Example: a hash stored at minimumCost, checked by a backend at interactiveCost, is
        // weaker and is rewritten after a successful sign-in.
        const bool weaker = ops < cost.opsLimit || mem < cost.memLimit;
        // The derivation is handed out only on success, so a wrong password never leaves key
        // material in `key`.
        if (ok && key)
            *key = std::move(derived);
        return { ok, ok && weaker };
    }
};

LocalAuthBackend::HashCost LocalAuthBackend::interactiveCost()
{
    return { crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE };
}

LocalAuthBackend::HashCost LocalAuthBackend::minimumCost()
{
    return { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };
}

LocalAuthBackend::LocalAuthBackend(QString dataDirectory)
    : LocalAuthBackend(std::move(dataDirectory), interactiveCost())
{
}

// Nothing touches the disk here; initialize() or the first call opens the file.
LocalAuthBackend::LocalAuthBackend(QString dataDirectory, HashCost cost)
    : d(std::make_unique<Impl>())
{
    d->directory = std::move(dataDirectory);
    d->cost = cost;
}

LocalAuthBackend::~LocalAuthBackend() = default;

QString LocalAuthBackend::normalizeEmail(const QString &email)
{
    return email.trimmed().toLower();
}

bool LocalAuthBackend::isValidEmail(const QString &email)
{
    for (const QChar ch : email) {
        if (ch.isSpace() || ch.category() == QChar::Other_Control)
            return false;
    }
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at <= 0 || email.indexOf(QLatin1Char('@'), at + 1) != -1)
        return false;
    const QString domain = email.mid(at + 1);
    return domain.contains(QLatin1Char('.')) && !domain.startsWith(QLatin1Char('.'))
        && !domain.endsWith(QLatin1Char('.')) && !domain.contains(QLatin1String(".."));
}

void LocalAuthBackend::initialize()
{
    std::lock_guard lock(d->mutex);
    if (d->db)
        return;
    // Checked before open(), because open() creates the file.
    const bool existed = QFileInfo::exists(d->accountsPath());
    try {
        d->open();
    } catch (const std::exception &e) {
        // A folder that cannot hold the file ends start-up; a damaged file only fails each call,
        // so the therapist sees the message instead of a program that does not start.
        if (!existed)
            throw;
        qCWarning(lcSignIn).noquote() << "Błąd pliku kont:" << e.what();
    }
}

std::optional<AuthUser> LocalAuthBackend::restoreSession()
{
    std::lock_guard lock(d->mutex);
    // The connection is opened first, so a broken accounts file throws even when no token file
    // exists.
    sqlite3 *handle = d->connection();
    const auto token = d->readToken();
    if (!token)
        return std::nullopt;
    const TokenHash hash = hashToken(*token);
    // The join drops a token whose user is gone; cascade also removes such rows when a user is
    // deleted.
    Statement select(handle,
        "SELECT u.uid, u.email, u.display_name FROM sessions s "
        "JOIN users u ON u.uid = s.uid WHERE s.token_hash = ?1");
    select.bind(1, hash.data(), hash.size());
    if (!select.step())
        return std::nullopt;
    return AuthUser { select.text(0), select.text(1), select.text(2) };
}

AuthUser LocalAuthBackend::signIn(const QString &email, const QString &password)
{
    return signInWithKey(email, password, nullptr);
}

AuthUser LocalAuthBackend::signInWithKey(const QString &email, const QString &password, PasswordKey *key)
{
    std::lock_guard lock(d->mutex);
    // Wiped at the start, so any refusal below leaves the caller's key empty.
    if (key)
        key->wipe();
    const QString normalized = normalizeEmail(email);
    // Checks run in this order: invalid-email, an empty password as wrong-password,
    // user-not-found, then wrong-password.
    if (!isValidEmail(normalized))
        refuse("invalid-email", "The email address is badly formatted.");
    if (password.isEmpty())
        wrongPassword();
    QString storedHash;
    const auto user = d->findUserByEmail(normalized, &storedHash);
    if (!user)
        userNotFound();
    PasswordKey derived;
    // The slow derivation runs before the transaction, so no write lock is held while it runs.
    const Impl::Checked checked = d->verifyPassword(storedHash, password, &derived);
    if (!checked.ok)
        wrongPassword();
    // Written anew in today's form, so that the next sign-in needs one derivation.
    if (checked.needsRehash)
        derived = d->deriveFresh(password);
    // When no rehash is needed, this transaction only replaces the session.
    sqlite3 *handle = d->connection();
    Transaction tx(handle);
    if (checked.needsRehash) {
        // The old-hash condition makes this a no-op if the password was changed elsewhere in the
        // meantime, so a newer hash is never overwritten.
        Statement update(handle, "UPDATE users SET password_hash = ?1 WHERE uid = ?2 AND password_hash = ?3");
        update.bind(1, Impl::encodeHash(derived));
        update.bind(2, user->uid);
        update.bind(3, storedHash);
        update.step();
    }
    d->startSession(handle, user->uid);
    tx.commit();
    // The caller gets the fresh derivation after a rehash, otherwise the one that verified the
    // password.
    if (key)
        *key = std::move(derived);
    return *user;
}

std::optional<AuthUser> LocalAuthBackend::accountForRecovery(const QString &email)
{
    std::lock_guard lock(d->mutex);
    const QString normalized = normalizeEmail(email);
    if (!isValidEmail(normalized))
        refuse("invalid-email", "The email address is badly formatted.");
    // No password is checked here; unknown addresses give nullopt rather than user-not-found.
    return d->findUserByEmail(normalized, nullptr);
}

AuthUser LocalAuthBackend::createUser(const QString &email, const QString &password)
{
    return createUserWithKey(email, password, nullptr);
}

AuthUser LocalAuthBackend::createUserWithKey(const QString &email, const QString &password, PasswordKey *key)
{
    std::lock_guard lock(d->mutex);
    if (key)
        key->wipe();
    const QString normalized = normalizeEmail(email);
    if (!isValidEmail(normalized))
        refuse("invalid-email", "The email address is badly formatted.");
    // At least six code points are needed, e.g. "abcdé1" passes and "abc12" is refused.
    if (password.toUcs4().size() < kMinPasswordLength)
        refuse("weak-password", "Password should be at least 6 characters");
    auto alreadyInUse
        = [] { refuse("email-already-in-use", "The email address is already in use by another account."); };
    // This early check answers before the slow derivation; the insert's constraint result covers
    // an account created in the meantime.
    if (d->findUserByEmail(normalized, nullptr))
        alreadyInUse();

    // Derived before the write transaction so the slow step holds no lock on the file.
    d->connection();
    PasswordKey derived = d->deriveFresh(password);
    // New accounts start with an empty display name and a random uid.
    AuthUser user { randomHex(kUidBytes), normalized, QString() };
    sqlite3 *handle = d->connection();
    Transaction tx(handle);
    Statement insert(handle,
        "INSERT INTO users (uid, email, password_hash, display_name, created_at) "
        "VALUES (?1, ?2, ?3, '', ?4)");
    insert.bind(1, user.uid);
    insert.bind(2, user.email);
    insert.bind(3, Impl::encodeHash(derived));
    insert.bind(4, nowText());
    const int rc = insert.stepRaw();
    // With extended codes on, SQLITE_CONSTRAINT_UNIQUE (2067) & 0xff gives SQLITE_CONSTRAINT (19).
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        alreadyInUse();
    if (rc != SQLITE_DONE)
        sqliteFailure(handle, "insert");
    // One transaction: an account is never left behind by a sign-in that could not be remembered.
    d->startSession(handle, user.uid);
    // If writing the session file fails, the user row is rolled back as well.
    tx.commit();
    if (key)
        *key = std::move(derived);
    return user;
}

AuthUser LocalAuthBackend::updateDisplayName(const AuthUser &user, const QString &displayName)
{
    std::lock_guard lock(d->mutex);
    sqlite3 *handle = d->connection();
    // No transaction is used: a single UPDATE, and the row is then read back.
    Statement update(handle, "UPDATE users SET display_name = ?1 WHERE uid = ?2");
    update.bind(1, displayName);
    update.bind(2, user.uid);
    update.step();
    // Zero changed rows means no user has this uid.
    if (sqlite3_changes(handle) == 0)
        userNotFound();
    Statement select(handle, "SELECT uid, email, display_name FROM users WHERE uid = ?1");
    select.bind(1, user.uid);
    if (!select.step())
        userNotFound();
    return AuthUser { select.text(0), select.text(1), select.text(2) };
}

void LocalAuthBackend::signOut()
{
    std::lock_guard lock(d->mutex);
    // The token is read before the file is removed, so its row can still be found afterwards.
    const auto token = d->readToken();
    // The file goes first: once it is gone nobody is signed in, whatever the database says.
    if (QFileInfo::exists(d->sessionPath()) && !QFile::remove(d->sessionPath()))
        storageFailure(QStringLiteral("cannot remove %1").arg(d->sessionPath()));
    if (token)
        d->deleteSession(d->connection(), *token);
}

void LocalAuthBackend::updatePassword(const AuthUser &user, const QString &newPassword)
{
    // The new password is derived once under the lock and then stored.
    updatePreparedPassword(user, newPassword, preparePassword(newPassword));
}

PasswordKey LocalAuthBackend::preparePassword(const QString &newPassword)
{
    // The length is checked before locking, so a short password is refused without waiting for
    // another call.
    if (newPassword.toUcs4().size() < kMinPasswordLength)
        refuse("weak-password", "Password should be at least 6 characters");
    std::lock_guard lock(d->mutex);
    d->connection();
    return d->deriveFresh(newPassword);
}

void LocalAuthBackend::updatePreparedPassword(
    const AuthUser &user, const QString &newPassword, const PasswordKey &prepared)
{
    if (newPassword.toUcs4().size() < kMinPasswordLength)
        refuse("weak-password", "Password should be at least 6 characters");
    // Only a key of this backend's cost is kept as given.
    PasswordKey fresh;
    // A prepared key below this backend's cost is derived again, so a stored hash is never weaker
    // than `cost`.
    if (!prepared.costsAtLeast(d->cost.opsLimit, d->cost.memLimit))
        fresh = preparePassword(newPassword);
    const PasswordKey &key = fresh.isEmpty() ? prepared : fresh;
    std::lock_guard lock(d->mutex);
    sqlite3 *handle = d->connection();
    // The old password is not checked here, and the remembered session is left as it is.
    Statement update(handle, "UPDATE users SET password_hash = ?1 WHERE uid = ?2");
    update.bind(1, Impl::encodeHash(key));
    update.bind(2, user.uid);
    update.step();
    if (sqlite3_changes(handle) == 0)
        userNotFound();
}

} // namespace korvena
