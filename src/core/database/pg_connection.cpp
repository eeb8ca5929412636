/*
 * Wraps libpq for the program. PgConnection opens one server connection with keep-alive and
 * timeout defaults, runs parameterized or multi-statement SQL, and on each failure records a
 * SQLSTATE and a Polish message built from polishReason and libpq's first message line. PgResult
 * owns one libpq result, reads text-format values from it and frees it on destruction or
 * move-assignment. PgTransaction sends BEGIN through a connection and rolls back in its destructor
 * unless commit was tried. The connection's _lastState and _lastError are overwritten by each
 * failure and cleared only by a successful connect.
 */
#include "core/database/pg_connection.h"

#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <cstdlib>

namespace korvena {

namespace {

// Matches a SQLSTATE by its two-character class or by its full code. A lost connection wins over
// any state, so "42P01" with connectionLost still reads as no connection. Without it, "40P01" is a
// write conflict, "42P01" an unexpected database shape, and an unlisted code such as "23505" gets
// the generic reason.
QString polishReason(const QByteArray &state, bool connectionLost)
{
    if (connectionLost || state.startsWith("08"))
        return QStringLiteral("brak połączenia z serwerem bazy danych");
    if (state.startsWith("28"))
        return QStringLiteral("serwer bazy danych odrzucił logowanie");
    if (state == "40001" || state == "40P01")
        return QStringLiteral("zapis zderzył się z innym zapisem na serwerze");
    if (state.startsWith("53"))
        return QStringLiteral("serwerowi bazy danych zabrakło zasobów (np. miejsca na dysku)");
    if (state.startsWith("57"))
        return QStringLiteral("serwer bazy danych przerwał polecenie (został zatrzymany lub uruchamia się)");
    if (state == "3D000")
        return QStringLiteral("na serwerze nie ma takiej bazy danych");
    if (state.startsWith("42"))
        return QStringLiteral("baza danych na serwerze nie ma oczekiwanej postaci");
    return QStringLiteral("błąd serwera bazy danych");
}

// libpq's first line says what happened; the lines after it are hints to an administrator
// ("This probably means...", "Is the server running...") that only crowd the message bar.
QString trimmedMessage(const char *message)
{
    const QString text = QString::fromUtf8(message).trimmed();
    // Example: "connection refused\n\tIs the server running...\n" is trimmed and cut at the first
    // newline, leaving "connection refused" with its inner whitespace collapsed.
    return text.section(QLatin1Char('\n'), 0, 0).simplified();
}

} // namespace

bool isServerUrl(const QString &url)
{
    return url.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString describeServer(const QString &url)
{
    const QUrl parsed(url);
    QString host = parsed.host();
    if (host.isEmpty())
        host = QUrlQuery(parsed).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    QString text = host;
    if (parsed.port() > 0)
        text += QLatin1Char(':') + QString::number(parsed.port());
    // The path is "/records", and mid(1) drops its leading slash; an empty path adds nothing.
    const QString database = parsed.path(QUrl::FullyDecoded).mid(1);
    if (!database.isEmpty())
        text += QLatin1Char('/') + database;
    return text;
}

PgParam::PgParam(qint64 value)
    : value(QByteArray::number(value))
    , isNull(false)
{
}

PgParam::PgParam(int value)
    : PgParam(qint64(value))
{
}

PgParam::PgParam(const QString &text)
    : value(text.toUtf8())
    , isNull(false)
{
}

PgParam::PgParam(const char *utf8)
    : value(utf8)
    , isNull(false)
{
}

// The binary flag makes exec send this value in format 1, so its length counts and NUL bytes pass
// the text check.
PgParam PgParam::bytes(QByteArray value)
{
    PgParam param;
    param.value = std::move(value);
    param.isNull = false;
    param.binary = true;
    return param;
}

PgResult &PgResult::operator=(PgResult &&other) noexcept
{
    // Without this guard, self-assignment would clear the result and then take back the freed
    // pointer.
    if (this != &other) {
        if (_result)
            PQclear(_result);
        _result = std::exchange(other._result, nullptr);
    }
    return *this;
}

PgResult::~PgResult()
{
    if (_result)
        PQclear(_result);
}

bool PgResult::ok() const
{
    if (!_result)
        return false;
    const ExecStatusType status = PQresultStatus(_result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int PgResult::rows() const
{
    return _result ? PQntuples(_result) : 0;
}

int PgResult::affected() const
{
    // PQcmdTuples gives an empty string for commands with no row count, and atoi of that is 0.
    return _result ? std::atoi(PQcmdTuples(_result)) : 0;
}

bool PgResult::isNull(int row, int column) const
{
    return PQgetisnull(_result, row, column) != 0;
}

QByteArrayView PgResult::bytes(int row, int column) const
{
    return QByteArrayView(PQgetvalue(_result, row, column), PQgetlength(_result, row, column));
}

QString PgResult::text(int row, int column) const
{
    return QString::fromUtf8(bytes(row, column));
}

qint64 PgResult::int64(int row, int column) const
{
    return bytes(row, column).toLongLong();
}

QByteArray PgResult::bytea(int row, int column) const
{
    // NULL and an undecodable value both come back empty; only isNull tells them apart from an
    // empty bytea.
    if (isNull(row, column))
        return {};
    size_t length = 0;
    unsigned char *raw
        = PQunescapeBytea(reinterpret_cast<const unsigned char *>(PQgetvalue(_result, row, column)), &length);
    if (!raw)
        return {};
    QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(length));
    // The decoded buffer belongs to libpq and is released with PQfreemem once copied.
    PQfreemem(raw);
    return out;
}

QByteArray PgResult::sqlState() const
{
    if (!_result || ok())
        return {};
    const char *state = PQresultErrorField(_result, PG_DIAG_SQLSTATE);
    return state ? QByteArray(state) : QByteArray();
}

QString PgResult::message() const
{
    if (!_result)
        return {};
    const char *primary = PQresultErrorField(_result, PG_DIAG_MESSAGE_PRIMARY);
    // Errors raised on the client side may carry no primary field, so the whole result message is
    // used instead.
    return trimmedMessage(primary ? primary : PQresultErrorMessage(_result));
}

QByteArray PgResult::command() const
{
    return _result ? QByteArray(PQcmdStatus(_result)) : QByteArray();
}

PgConnection::~PgConnection()
{
    close();
}

QString PgConnection::connect(const QString &url, int connectTimeoutSeconds)
{
    // Closing first frees any previous connection; _url keeps the new URL even if this attempt
    // fails.
    close();
    _url = url;
    const QByteArray timeout = QByteArray::number(connectTimeoutSeconds);
    const QByteArray dbname = url.toUtf8();
    // Keywords before dbname are defaults the URL may override; the URL is expanded in place.
    // Keep-alives and a send timeout: a network that goes away under a save fails it within about
    // fifteen seconds instead of leaving it waiting for the operating system's TCP timeout.
    const char *keywords[] = { "connect_timeout", "application_name", "client_encoding", "keepalives_idle",
        "keepalives_interval", "keepalives_count", "tcp_user_timeout", "dbname", nullptr };
    const char *values[]
        = { timeout.constData(), "korvena", "UTF8", "5", "2", "3", "15000", dbname.constData(), nullptr };
    // The final 1 (expand_dbname) parses the URL given as dbname, so its settings override the
    // keywords before it. With an idle time of 5 s, probes every 2 s and 3 probes, a silent peer
    // is noticed after about 11 s.
    _conn = PQconnectdbParams(keywords, values, 1);
    if (!_conn) {
        _lastError = QStringLiteral("nie można połączyć się z serwerem bazy danych %1: brak pamięci")
                         .arg(describeServer(url));
        return _lastError;
    }
    if (PQstatus(_conn) != CONNECTION_OK) {
        const QString message = trimmedMessage(PQerrorMessage(_conn));
        // libpq gives no SQLSTATE here, so one is chosen from the text: a message mentioning a
        // password or authentication becomes 28P01 (login refused), anything else 08001, whose
        // reason is "no connection".
        const bool refusedLogin = message.contains(QLatin1String("password"), Qt::CaseInsensitive)
            || message.contains(QLatin1String("authentication"), Qt::CaseInsensitive);
        _lastState = refusedLogin ? QByteArray("28P01") : QByteArray("08001");
        _lastError = QStringLiteral("nie można połączyć się z serwerem bazy danych %1: %2 (PostgreSQL: %3)")
                         .arg(describeServer(url), polishReason(_lastState, !refusedLogin), message);
        // A failed connection object is still allocated and must be finished.
        PQfinish(_conn);
        _conn = nullptr;
        return _lastError;
    }
    // Messages in the server's own words; the program adds the Polish reason in front.
    PQsetErrorVerbosity(_conn, PQERRORS_DEFAULT);
    _lastError.clear();
    _lastState.clear();
    return {};
}

void PgConnection::close()
{
    if (_conn) {
        PQfinish(_conn);
        _conn = nullptr;
    }
}

bool PgConnection::isBroken() const
{
    return _conn && PQstatus(_conn) == CONNECTION_BAD;
}

PgResult PgConnection::exec(const char *sql, std::initializer_list<PgParam> params)
{
    return exec(sql, std::vector<PgParam>(params));
}

PgResult PgConnection::exec(const char *sql, const std::vector<PgParam> &params)
{
    // 08003 is the SQLSTATE for a connection that does not exist.
    if (!_conn) {
        _lastState = "08003";
        _lastError = QStringLiteral("brak połączenia z serwerem bazy danych");
        return PgResult();
    }
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    values.reserve(params.size());
    lengths.reserve(params.size());
    formats.reserve(params.size());
    for (const PgParam &param : params) {
        // libpq sends a text value up to its first NUL, and the server's text cannot hold one:
        // refused here rather than stored cut short.
        if (!param.binary && !param.isNull && param.value.contains('\0')) {
            _lastState = "22021";
            _lastError = QStringLiteral("tekst zawiera znak NUL, którego serwer bazy danych nie przechowuje; "
                                        "nic nie zostało zapisane");
            return PgResult();
        }
        // A null parameter is sent as a null pointer; libpq reads the length only for binary
        // parameters.
        values.push_back(param.isNull ? nullptr : param.value.constData());
        lengths.push_back(int(param.value.size()));
        formats.push_back(param.binary ? 1 : 0);
    }
    // Null parameter types let the server infer them from the statement; the final 0 asks for
    // every result column in text format, which PgResult's readers expect.
    PgResult result(PQexecParams(
        _conn, sql, int(params.size()), nullptr, values.data(), lengths.data(), formats.data(), 0));
    if (!result.ok())
        noteFailure(result);
    return result;
}

bool PgConnection::execMany(const char *sql)
{
    if (!_conn) {
        _lastState = "08003";
        _lastError = QStringLiteral("brak połączenia z serwerem bazy danych");
        return false;
    }
    // PQexec takes several semicolon-separated statements but no parameters; the result checked is
    // that of the last one to run.
    PgResult result(PQexec(_conn, sql));
    if (!result.ok()) {
        noteFailure(result);
        return false;
    }
    return true;
}

void PgConnection::noteFailure(const PgResult &result)
{
    // A result may carry no SQLSTATE when the connection dropped; 08006 is then recorded, so
    // lastSqlState still names a connection failure.
    const bool lost = PQstatus(_conn) == CONNECTION_BAD;
    _lastState = result.sqlState();
    if (lost && _lastState.isEmpty())
        _lastState = "08006";
    // A null handle means libpq returned no result at all, so the connection's message is the only
    // one there is.
    QString message = result.handle() ? result.message() : trimmedMessage(PQerrorMessage(_conn));
    if (message.isEmpty())
        message = trimmedMessage(PQerrorMessage(_conn));
    _lastError = QStringLiteral("%1 (PostgreSQL: %2, kod %3)")
                     .arg(polishReason(_lastState, lost), message, QString::fromLatin1(_lastState));
}

PgTransaction::PgTransaction(PgConnection &db, const char *begin)
    : _db(db)
    , _began(db.execMany(begin))
{
}

PgTransaction::~PgTransaction()
{
    // On a closed or lost connection no ROLLBACK could run, so none is tried.
    if (_began && !_done && _db.isOpen() && !_db.isBroken())
        _db.execMany("ROLLBACK");
}

bool PgTransaction::commit()
{
    if (!_began || _done)
        return false;
    // Set before COMMIT runs, so the destructor never sends ROLLBACK after a commit attempt,
    // whether it succeeded or failed.
    _done = true;
    // A transaction that failed earlier answers COMMIT with ROLLBACK, and with no error.
    const PgResult result = _db.exec("COMMIT");
    // Example: a statement failed inside the transaction, so the server answers COMMIT with the
    // tag "ROLLBACK" and result.ok() is still true; this branch makes commit return false.
    if (result.ok() && result.command() != "COMMIT") {
        _db.execMany("ROLLBACK");
        return false;
    }
    return result.ok();
}

} // namespace korvena
