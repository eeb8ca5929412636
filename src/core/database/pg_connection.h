#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace korvena {

// True for a postgresql:// (or postgres://) connection URL.
bool isServerUrl(const QString &url);
// host:port/database of a connection URL, without user or password: what messages and logs show.
QString describeServer(const QString &url);

// One statement parameter, sent as text, or as binary for bytea; a default one is SQL NULL.
struct PgParam {
    PgParam() = default;
    PgParam(qint64 value);
    PgParam(int value);
    PgParam(const QString &text);
    PgParam(const char *utf8);
    // Raw bytes for a bytea parameter.
    static PgParam bytes(QByteArray value);
    static PgParam null() { return {}; }

    QByteArray value;
    bool isNull = true;
    bool binary = false;
};

// Owns one result; cleared when it goes out of scope. Values come in text format.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result *result)
        : _result(result)
    {
    }
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;
    PgResult(PgResult &&other) noexcept
        : _result(std::exchange(other._result, nullptr))
    {
    }
    PgResult &operator=(PgResult &&other) noexcept;
    ~PgResult();

    // The command succeeded (with or without rows).
    bool ok() const;
    int rows() const;
    // Rows changed by an INSERT, UPDATE or DELETE.
    int affected() const;
    bool isNull(int row, int column) const;
    // Valid while the result lives; no copy.
    QByteArrayView bytes(int row, int column) const;
    QString text(int row, int column) const;
    qint64 int64(int row, int column) const;
    // A bytea column, decoded from its text form.
    QByteArray bytea(int row, int column) const;
    // The five-character SQLSTATE of a failure, empty on success.
    QByteArray sqlState() const;
    // The server's message of a failure.
    QString message() const;
    // The command tag ("COMMIT", "ROLLBACK", "INSERT 0 1", ...).
    QByteArray command() const;
    pg_result *handle() const { return _result; }

private:
    pg_result *_result = nullptr;
};

// Owns one libpq connection; closed when it goes out of scope. Not thread-safe: one thread at a time.
class PgConnection {
public:
    PgConnection() = default;
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;
    ~PgConnection();

    // Connects to `url`; the password comes from the URL, PGPASSFILE or libpq's usual settings.
    // Returns the error text (Polish, naming the server by describeServer), empty on success.
    QString connect(const QString &url, int connectTimeoutSeconds = 5);
    void close();
    bool isOpen() const { return _conn != nullptr; }
    // The connection was opened and has since been lost (server stopped, network down).
    bool isBroken() const;
    pg_conn *handle() const { return _conn; }
    const QString &url() const { return _url; }

    // Runs one statement with $1... parameters. On failure lastError() describes it.
    PgResult exec(const char *sql, std::initializer_list<PgParam> params = {});
    PgResult exec(const char *sql, const std::vector<PgParam> &params);
    // Runs statements without parameters; false on failure.
    bool execMany(const char *sql);

    // "<Polish reason> (PostgreSQL: <message>, kod <SQLSTATE>)" of the last failure.
    QString lastError() const { return _lastError; }
    QByteArray lastSqlState() const { return _lastState; }

private:
    void noteFailure(const PgResult &result);

    pg_conn *_conn = nullptr;
    QString _url;
    QString _lastError;
    QByteArray _lastState;
};

// BEGIN on construction, ROLLBACK on destruction unless commit() succeeded.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection &db, const char *begin = "BEGIN");
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;
    ~PgTransaction();

    bool began() const { return _began; }
    bool commit();

private:
    PgConnection &_db;
    bool _began = false;
    bool _done = false;
};

} // namespace korvena
