/*
 * Runs a private PostgreSQL cluster for tests by driving the server's command-line programs
 * through QProcess. The constructor finds the binary folder and draws a random password. start()
 * runs initdb once, picks a loopback port, launches a detached watchdog shell, then starts the
 * server with pg_ctl and makes sure a "korvena" database exists. query, createDatabase,
 * dropDatabase and dump reach the server over TCP with psql or pg_dump, passing the password
 * through PGPASSWORD. Server-side programs go through runAsServerUser, which switches to the
 * postgres account when running as root. shared() keeps a single instance per process.
 */
#include "support/pg_test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvena::test {

namespace {

// The account server programs run under when the test runs as root.
constexpr char kServerUser[] = "postgres";

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Prefers pg_config --bindir when it answers within 10 s with exit code 0 and the folder holds
// initdb. Otherwise it scans the version folders under /usr/lib/postgresql. Returns empty when
// neither yields initdb, which start() reports as an error.
QString findBindir()
{
    QProcess config;
    config.start(QStringLiteral("pg_config"), { QStringLiteral("--bindir") });
    if (config.waitForFinished(10000) && config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFileInfo::exists(dir + QStringLiteral("/initdb")))
            return dir;
    }
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Sorts by numeric value, highest first: with folders 13 and 16, 16 is tried first. A name
    // that is not a whole number counts as 0 and sorts last.
    std::sort(
        found.begin(), found.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found) {
        const QString dir = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo::exists(dir + QStringLiteral("/initdb")))
            return dir;
    }
    return {};
}

// Only as root: gives `path` to the postgres account so the server started under it can use the
// path. Without such an account nothing happens; a chown failure only logs a warning.
void handOver(const QString &path)
{
    if (!runningAsRoot())
        return;
    if (const passwd *pw = ::getpwnam(kServerUser))
        if (::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid) != 0)
            qWarning("chown %s failed", qPrintable(path));
}

} // namespace

PgTestServer::PgTestServer()
{
    _bindir = findBindir();
    // Two 64-bit system-random numbers in base 36, concatenated. No process is started here.
    const QByteArray random = QByteArray::number(QRandomGenerator::system()->generate64(), 36)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    _password = QString::fromLatin1(random);
}

PgTestServer::~PgTestServer()
{
    // stop() does nothing unless the server is running.
    stop();
}

QString PgTestServer::binary(const QString &name) const
{
    return _bindir + QLatin1Char('/') + name;
}

QString PgTestServer::runAsServerUser(
    const QString &program, const QStringList &arguments, int timeoutMs) const
{
    QProcess process;
    // Programs run from the temporary folder.
    process.setWorkingDirectory(_dir.path());
    if (runningAsRoot())
        process.start(QStringLiteral("runuser"),
            QStringList {
                QStringLiteral("-u"), QString::fromLatin1(kServerUser), QStringLiteral("--"), program }
                + arguments);
    else
        process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
    // On timeout the process is killed and given up to 5 s to exit before the QProcess goes out of
    // scope.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("%1 did not finish").arg(program);
    }
    // A crash and a non-zero exit both count as failure; the text holds the exit code, then
    // stderr, then stdout.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed (%2): %3")
            .arg(program, QString::number(process.exitCode()),
                QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput()));
    return {};
}

QString PgTestServer::start()
{
    // A call while running succeeds without doing anything.
    if (_running)
        return {};
    if (_bindir.isEmpty())
        return QStringLiteral("PostgreSQL's server programs were not found (Debian package postgresql)");
    if (!_dir.isValid())
        return QStringLiteral("no temporary folder: %1").arg(_dir.errorString());
    const QString data = _dir.filePath(QStringLiteral("data"));
    // Runs once per instance; later starts reuse the data folder and `_port`.
    if (!_initialised) {
        // Mode 0755 on the temporary folder: owner rwx, group and others r-x.
        QFile::setPermissions(_dir.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                | QFile::ReadOther | QFile::ExeOther);
        handOver(_dir.path());
        const QString pwfile = _dir.filePath(QStringLiteral("pwfile"));
        {
            // Scoped so the file is closed and flushed before initdb reads it.
            QFile file(pwfile);
            if (!file.open(QIODevice::WriteOnly))
                return QStringLiteral("cannot write %1").arg(pwfile);
            file.write(_password.toUtf8() + '\n');
        }
        handOver(pwfile);
        // Makes user() the superuser with the file's password. Local-socket logins are trusted,
        // while TCP logins need a SCRAM password. The cluster uses UTF8, the C locale and no sync.
        const QString error = runAsServerUser(binary(QStringLiteral("initdb")),
            { QStringLiteral("-D"), data, QStringLiteral("-U"), user(), QStringLiteral("--pwfile=") + pwfile,
                QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                QStringLiteral("--no-sync") },
            120000);
        // Removed whatever initdb's outcome, so the password file exists only while initdb runs.
        QFile::remove(pwfile);
        if (!error.isEmpty())
            return error;
        // Chosen once and kept, so url() values stay valid across stop() and start().
        _port = freePort();
        if (_port == 0)
            return QStringLiteral("no free port on 127.0.0.1");
        // Set only after both initdb and the port succeed.
        _initialised = true;

        // Should this process die without its destructor, the server does not outlive it.
        const QString stop = (runningAsRoot() ? QStringLiteral("runuser -u postgres -- ") : QString())
            + binary(QStringLiteral("pg_ctl")) + QStringLiteral(" -D '%1' -m immediate stop").arg(data);
        // Polls this process's PID every second with kill -0. Once the PID is gone and the data
        // folder still exists, the shell stops the server in immediate mode and deletes the whole
        // temporary folder.
        QProcess::startDetached(QStringLiteral("sh"),
            { QStringLiteral("-c"),
                QStringLiteral(
                    "while kill -0 %1 2>/dev/null; do sleep 1; done; if [ -d '%2' ]; then %3; rm -rf "
                    "'%4'; fi")
                    .arg(QString::number(QCoreApplication::applicationPid()), data, stop, _dir.path()) });
    }
    // Listens only on loopback at `_port` and puts the Unix socket in the temporary folder (-k).
    // fsync and full-page writes are off, and connections are capped at 60.
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                           "-c full_page_writes=off -c max_connections=60")
                                .arg(QString::number(_port), _dir.path());
    // -w -t 60 makes pg_ctl wait up to 60 s for the server; the process timeout of 90 s lies above
    // that.
    const QString error = runAsServerUser(binary(QStringLiteral("pg_ctl")),
        { QStringLiteral("-D"), data, QStringLiteral("-l"), _dir.filePath(QStringLiteral("server.log")),
            QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
            QStringLiteral("start") },
        90000);
    if (!error.isEmpty())
        return error + QString::fromLocal8Bit(serverLog().right(2000));
    // Set before the database check, so stop(), and through it the destructor, still shuts the
    // server down if creation fails.
    _running = true;
    QString createError;
    // Creates "korvena" only when the lookup returns no row and no error. On a restart the
    // database already exists and this step is skipped. A failed lookup's stderr is what start()
    // returns.
    if (query(QStringLiteral("postgres"),
            QStringLiteral("SELECT 1 FROM pg_database WHERE datname = 'korvena'"), &createError)
            .isEmpty()
        && createError.isEmpty())
        createDatabase(QStringLiteral("korvena"), &createError);
    return createError;
}

void PgTestServer::stop()
{
    if (!_running)
        return;
    // Fast mode; the outcome is ignored and `_running` is cleared regardless.
    runAsServerUser(binary(QStringLiteral("pg_ctl")),
        { QStringLiteral("-D"), _dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
            QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
            QStringLiteral("stop") },
        90000);
    _running = false;
}

QString PgTestServer::url(const QString &database) const
{
    return QStringLiteral("postgresql://%1:%2@127.0.0.1:%3/%4")
        .arg(user(), _password, QString::number(_port), database);
}

QString PgTestServer::urlWithoutPassword(const QString &database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user(), QString::number(_port), database);
}

QString PgTestServer::createDatabase(const QString &name, QString *error)
{
    QString failure;
    // The name is quoted as an identifier, so its case is kept.
    query(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name), &failure);
    if (error)
        *error = failure;
    // The url is returned only when psql reported no error.
    return failure.isEmpty() ? url(name) : QString();
}

void PgTestServer::dropDatabase(const QString &name)
{
    // IF EXISTS makes a missing database no error, and WITH (FORCE) ends open connections first;
    // the result is ignored.
    query(
        QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
}

QStringList PgTestServer::query(const QString &database, const QString &sql, QString *error) const
{
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), _password);
    psql.setProcessEnvironment(env);
    // -X skips the startup file, -A and -t give bare rows, and ON_ERROR_STOP=1 turns a failing
    // statement into a non-zero exit.
    psql.start(binary(QStringLiteral("psql")),
        { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
            QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(_port), QStringLiteral("-U"),
            user(), QStringLiteral("-d"), database, QStringLiteral("-c"), sql });
    const bool finished = psql.waitForFinished(60000);
    const QString out = QString::fromUtf8(psql.readAllStandardOutput());
    if (error)
        *error = (finished && psql.exitCode() == 0) ? QString()
                                                    : QString::fromLocal8Bit(psql.readAllStandardError());
    if (!finished || psql.exitCode() != 0)
        return {};
    QStringList lines = out.split(QLatin1Char('\n'));
    // Trailing empty lines are dropped, so a query with no rows gives an empty list. A failure
    // also gives an empty list, which is why start() checks the error text as well.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray PgTestServer::dump(const QString &database, QString *error) const
{
    QProcess pgDump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), _password);
    pgDump.setProcessEnvironment(env);
    pgDump.start(binary(QStringLiteral("pg_dump")),
        { QStringLiteral("--data-only"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
            QStringLiteral("-p"), QString::number(_port), QStringLiteral("-U"), user(), database });
    const bool finished = pgDump.waitForFinished(120000);
    if (error)
        *error = (finished && pgDump.exitCode() == 0) ? QString()
                                                      : QString::fromLocal8Bit(pgDump.readAllStandardError());
    // Output is returned even on failure; `error` says whether it is complete.
    return pgDump.readAllStandardOutput();
}

QByteArray PgTestServer::serverLog() const
{
    QFile log(_dir.filePath(QStringLiteral("server.log")));
    // Empty when the log cannot be opened, as before the first start.
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

PgTestServer *PgTestServer::shared(QString *error)
{
    // Created and started on the first call only. The first start's error is kept and returned on
    // every later call without retrying. The instance is destroyed at program exit, and the
    // destructor stops the server.
    static std::unique_ptr<PgTestServer> server;
    static QString startError;
    if (!server) {
        server = std::make_unique<PgTestServer>();
        startError = server->start();
    }
    if (error)
        *error = startError;
    return startError.isEmpty() ? server.get() : nullptr;
}

} // namespace korvena::test
