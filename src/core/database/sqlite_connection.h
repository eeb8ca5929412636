#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <utility>

namespace korvena {

// Owns one prepared statement; finalized when it goes out of scope.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt)
        : _db(db)
        , _stmt(stmt)
    {
    }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    SqliteStatement(SqliteStatement &&other) noexcept
        : _db(std::exchange(other._db, nullptr))
        , _stmt(std::exchange(other._stmt, nullptr))
    {
    }
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    ~SqliteStatement();

    bool isValid() const { return _stmt != nullptr; }

    // Binding is 1-based, as in SQLite; text is copied by SQLite.
    int bind(int index, qint64 value);
    int bind(int index, QByteArrayView utf8);
    int bind(int index, const QString &text);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Back to before the first step, bindings cleared, for another run of the same statement.
    int reset();

    qint64 columnInt64(int column) const;
    bool columnIsNull(int column) const;
    // Valid until the next step(); no copy.
    QByteArrayView columnBytes(int column) const;
    QString columnText(int column) const;

private:
    sqlite3 *_db = nullptr;
    sqlite3_stmt *_stmt = nullptr;
};

// Owns one connection; closed when it goes out of scope.
class SqliteConnection {
public:
    SqliteConnection() = default;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;
    SqliteConnection(SqliteConnection &&other) noexcept
        : _db(std::exchange(other._db, nullptr))
    {
    }
    SqliteConnection &operator=(SqliteConnection &&other) noexcept;
    ~SqliteConnection();

    // Opens read-write; creates the file only when `create` is set.
    int open(const QString &path, bool create);
    void close();
    bool isOpen() const { return _db != nullptr; }
    sqlite3 *handle() const { return _db; }

    // Runs statements without results; returns the SQLite result code.
    int exec(const char *sql);
    // SQLITE_OK and a valid statement, or an error code and an invalid one.
    SqliteStatement prepare(const char *sql, int *rc = nullptr);

    // The connection's last error: "<Polish reason> (SQLite: <message>, kod <extended code>)".
    QString lastError() const;
    int lastErrorCode() const;
    qint64 lastInsertRowId() const;
    int changes() const;

private:
    sqlite3 *_db = nullptr;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless commit() succeeded.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection &db);
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;
    ~SqliteTransaction();

    int beginResult() const { return _beginRc; }
    bool isActive() const { return _beginRc == SQLITE_OK && !_done; }
    int commit();

private:
    SqliteConnection &_db;
    int _beginRc;
    bool _done = false;
};

} // namespace korvena
