#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace korvena::test {

// A PostgreSQL server of the test's own: a fresh cluster (Debian's postgresql package) in a
// temporary folder, listening on 127.0.0.1 on a free port, with a password login for the user
// "korvena". Stopped and removed when destroyed. As root, the server runs as the "postgres" user
// (PostgreSQL refuses root).
class PgTestServer {
public:
    PgTestServer();
    ~PgTestServer();
    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    // initdb on the first call; later calls start the same cluster on the same port again.
    // Returns an error text, empty on success.
    QString start();
    // Fast shutdown: open connections are cut, as when the server goes away.
    void stop();
    bool isRunning() const { return _running; }

    int port() const { return _port; }
    static QString user() { return QStringLiteral("korvena"); }
    QString password() const { return _password; }
    // postgresql://korvena:<password>@127.0.0.1:<port>/<database>
    QString url(const QString &database = QStringLiteral("korvena")) const;
    // The same without the password (for PGPASSFILE and for checking what is logged).
    QString urlWithoutPassword(const QString &database = QStringLiteral("korvena")) const;

    // A new empty database; returns its url, empty on failure (error in `error`).
    QString createDatabase(const QString &name, QString *error = nullptr);
    void dropDatabase(const QString &name);
    // Runs `sql` with psql in `database`; unaligned, tuples only, one row per line.
    QStringList query(const QString &database, const QString &sql, QString *error = nullptr) const;
    // Every table's rows of `database` as pg_dump writes them (data only, plain text).
    QByteArray dump(const QString &database, QString *error = nullptr) const;
    // The server's own log (what it was told, for checking that no password reaches it in the clear).
    QByteArray serverLog() const;

    // One server for a whole test program: started on first use, stopped at exit.
    // Null (and `error` set) when it cannot start.
    static PgTestServer *shared(QString *error = nullptr);

private:
    QString binary(const QString &name) const;
    // Runs a server-side program as the server's user; returns its error output on failure.
    QString runAsServerUser(const QString &program, const QStringList &arguments, int timeoutMs) const;

    QTemporaryDir _dir;
    QString _bindir;
    QString _password;
    int _port = 0;
    bool _initialised = false;
    bool _running = false;
};

} // namespace korvena::test
