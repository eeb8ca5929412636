/*
 * Wraps SQLite's C handles in move-only owners: SqliteConnection holds one sqlite3 handle,
 * prepare() hands out SqliteStatement objects that carry both the statement and its connection
 * handle, and SqliteTransaction borrows a connection for one BEGIN IMMEDIATE … COMMIT span. A
 * statement is used as bind, step until SQLITE_DONE, then reset before it runs again. Errors come
 * back as raw SQLite result codes, and lastError() turns the connection's last error into a Polish
 * sentence followed by SQLite's own message and extended code.
 */
#include "core/database/sqlite_connection.h"

namespace korvena {

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        // The statement this object already owns is finalized before it takes over the other one,
        // so the old one does not leak.
        if (_stmt)
            sqlite3_finalize(_stmt);
        _db = std::exchange(other._db, nullptr);
        _stmt = std::exchange(other._stmt, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    if (_stmt)
        sqlite3_finalize(_stmt);
}

int SqliteStatement::bind(int index, qint64 value)
{
    return sqlite3_bind_int64(_stmt, index, value);
}

int SqliteStatement::bind(int index, QByteArrayView utf8)
{
    // A null pointer would bind NULL, which the NOT NULL columns refuse.
    static const char empty = '\0';
    // A null data pointer (an empty or default view) is swapped for a one-byte empty string, so
    // zero-length input binds '' rather than NULL. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // which is why the QString overload can pass a temporary from toUtf8().
    return sqlite3_bind_text64(_stmt, index, utf8.data() ? utf8.data() : &empty,
        static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::bind(int index, const QString &text)
{
    return bind(index, QByteArrayView(text.toUtf8()));
}

int SqliteStatement::step()
{
    return sqlite3_step(_stmt);
}

int SqliteStatement::reset()
{
    // sqlite3_reset returns the code of the statement's most recent step, so a failed run is
    // reported here again.
    const int rc = sqlite3_reset(_stmt);
    // Without clearing, the next run would silently reuse the previous run's values for any index
    // it does not bind.
    sqlite3_clear_bindings(_stmt);
    return rc;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(_stmt, column);
}

bool SqliteStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(_stmt, column) == SQLITE_NULL;
}

QByteArrayView SqliteStatement::columnBytes(int column) const
{
    // Text is fetched before the byte count, in the order SQLite requires. A NULL column gives a
    // null pointer, and the size is then forced to 0.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, column));
    const int size = sqlite3_column_bytes(_stmt, column);
    return QByteArrayView(data, data ? size : 0);
}

QString SqliteStatement::columnText(int column) const
{
    const QByteArrayView bytes = columnBytes(column);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

SqliteConnection &SqliteConnection::operator=(SqliteConnection &&other) noexcept
{
    if (this != &other) {
        close();
        _db = std::exchange(other._db, nullptr);
    }
    return *this;
}

SqliteConnection::~SqliteConnection()
{
    close();
}

int SqliteConnection::open(const QString &path, bool create)
{
    // Any earlier handle is closed first, so open() can be called on an open connection. NOMUTEX
    // means one connection must not be used from two threads at once.
    close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &_db, flags, nullptr);
    // sqlite3_open_v2 can return a handle even when opening fails. It is kept, so lastError() can
    // still read the reason, and the caller must check the returned code.
    if (_db)
        sqlite3_extended_result_codes(_db, 1);
    return rc;
}

void SqliteConnection::close()
{
    if (_db) {
        // close_v2 does not fail while statements are still unfinalized. The handle is released
        // once the last SqliteStatement finalizes.
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

int SqliteConnection::exec(const char *sql)
{
    return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
}

SqliteStatement SqliteConnection::prepare(const char *sql, int *rc)
{
    sqlite3_stmt *stmt = nullptr;
    const int result = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
    if (rc)
        *rc = result;
    if (result != SQLITE_OK) {
        // On failure stmt is normally still null, and finalizing null does nothing.
        sqlite3_finalize(stmt);
        return {};
    }
    return SqliteStatement(_db, stmt);
}

namespace {

// SQLite words its messages in English only; the red bar says what happened in Polish first.
QString polishReason(int primaryCode)
{
    switch (primaryCode) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("baza danych jest zajęta przez inny proces");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("brak uprawnień do zapisu bazy danych");
    case SQLITE_FULL:
        return QStringLiteral("brak miejsca na dysku");
    case SQLITE_IOERR:
        return QStringLiteral("błąd odczytu lub zapisu pliku bazy danych");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("plik bazy danych jest uszkodzony");
    case SQLITE_CANTOPEN:
        return QStringLiteral("nie można otworzyć pliku bazy danych");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("dane naruszają ograniczenia bazy danych");
    case SQLITE_NOMEM:
        return QStringLiteral("brak pamięci");
    default:
        return QStringLiteral("błąd bazy danych");
    }
}

} // namespace

QString SqliteConnection::lastError() const
{
    if (!_db)
        return QStringLiteral("brak połączenia z bazą danych");
    const int code = sqlite3_extended_errcode(_db);
    // The low byte of an extended code is its primary code. For example, SQLITE_CONSTRAINT_UNIQUE
    // (2067) & 0xff gives 19, SQLITE_CONSTRAINT, which picks the Polish reason.
    return QStringLiteral("%1 (SQLite: %2, kod %3)")
        .arg(polishReason(code & 0xff), QString::fromUtf8(sqlite3_errmsg(_db)))
        .arg(code);
}

int SqliteConnection::lastErrorCode() const
{
    // Without a connection it reports SQLITE_MISUSE instead of calling into SQLite with a null
    // handle.
    return _db ? sqlite3_extended_errcode(_db) : SQLITE_MISUSE;
}

qint64 SqliteConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(_db);
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(_db);
}

SqliteTransaction::SqliteTransaction(SqliteConnection &db)
    : _db(db)
    , _beginRc(db.exec("BEGIN IMMEDIATE"))
{
}

SqliteTransaction::~SqliteTransaction()
{
    // The rollback runs only for a transaction that really began and was not committed. A failed
    // commit leaves _done false, so the work is rolled back here.
    if (_beginRc == SQLITE_OK && !_done)
        _db.exec("ROLLBACK");
}

int SqliteTransaction::commit()
{
    const int rc = _db.exec("COMMIT");
    if (rc == SQLITE_OK)
        _done = true;
    return rc;
}

} // namespace korvena
