/*
 * Stores diagnoses through one process-wide DatabaseHelper. Each async call queues its *Sync body
 * on a one-thread pool, and every body takes _mutex, opens the local SQLite file lazily through
 * database(), then hands the work to ServerStore when a server address is configured, while drafts
 * stay in the local file either way. Records are encrypted with their row id bound in, so an
 * insert creates the row before filling data_json. guarded turns any exception into a failed
 * DbResult. The home list is read in pieces through a cursor that notices writes made between
 * pieces.
 */
#include "core/database/db_helper.h"

#include "core/config/app_config.h"
#include "core/database/encryption_helper.h"
#include "core/database/record_codec.h"
#include "core/database/server_store.h"
#include "core/database/sqlite_connection.h"
#include "core/database/storage_events.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <exception>

namespace korvena {

namespace {

// created_at holds formatTimestamp's text: the list sorts by it and an update compares it with the
// stamp its form opened with.
constexpr char kCreateTable[]
    = "CREATE TABLE patients (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
      "data_json TEXT NOT NULL, created_at TEXT NOT NULL)";
// One row per open form that differs from what is stored; data_json encrypted like a record.
// patient_id is the edited row (null for a new diagnosis), base_stamp its created_at when the form opened.
constexpr char kCreateDrafts[]
    = "CREATE TABLE IF NOT EXISTS drafts (key TEXT PRIMARY KEY, patient_id INTEGER, base_stamp TEXT, "
      "therapist TEXT NOT NULL, page INTEGER NOT NULL, data_json TEXT NOT NULL, saved_at TEXT NOT NULL)";
// The home list reads newest first: walking this index backwards needs no sort of the whole table.
constexpr char kCreateNewestIndex[]
    = "CREATE INDEX IF NOT EXISTS patients_created_at ON patients (created_at)";
// The wrapped record key: one row per therapist account (its key pair, and the data key wrapped under
// its password once it has access) and one under the recovery code. Kept beside the rows they open.
constexpr char kCreateKeySlots[]
    = "CREATE TABLE IF NOT EXISTS key_slots (slot TEXT PRIMARY KEY, kind TEXT NOT NULL, account TEXT, "
      "email TEXT, display_name TEXT, salt BLOB NOT NULL, ops_limit INTEGER NOT NULL, "
      "mem_limit INTEGER NOT NULL, wrapped_key BLOB, public_key BLOB, wrapped_secret BLOB, "
      "sealed_key BLOB, created_at TEXT NOT NULL)";
// Executed last inside the create or upgrade transaction, so a failed step leaves the old version
// and the steps run again at the next open.
constexpr char kSetVersion[] = "PRAGMA user_version = 5";
static_assert(DatabaseHelper::schemaVersion == 5, "kSetVersion follows schemaVersion");

// Creates `path` empty and owner-only when missing; takes group and other access from it and from
// SQLite's files beside it when present.
QString makeOwnerOnly(const QString &path)
{
    // A new file is created with NewOnly, so an existing database is never truncated. For an
    // existing one only files with group or other bits set are touched, and they are set to
    // exactly owner read and write.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file.setPermissions(ownerOnly))
            return QStringLiteral("nie można utworzyć bazy danych %1: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &suffix :
        { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") }) {
        const QString file = path + suffix;
        if (QFileInfo::exists(file) && (QFile::permissions(file) & others))
            QFile::setPermissions(file, ownerOnly);
    }
    return {};
}

// Extended codes keep the primary code in the low 8 bits, so any corruption subcode reduces to
// SQLITE_CORRUPT.
bool isCorruptionCode(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// On failure returns -1 and leaves SQLite's code in *rc; on success *rc is reset to OK, so the
// caller tests rc alone.
int readUserVersion(SqliteConnection &db, int *rc)
{
    SqliteStatement stmt = db.prepare("PRAGMA user_version", rc);
    if (!stmt.isValid())
        return -1;
    *rc = stmt.step();
    if (*rc != SQLITE_ROW)
        return -1;
    *rc = SQLITE_OK;
    return int(stmt.columnInt64(0));
}

QByteArray recordBinding(qint64 id)
{
    return records::binding(id);
}

bool isStoredRecordReadable(QByteArrayView stored, qint64 id)
{
    return records::isReadable(stored, id);
}

// Keeps "the future never fails": anything thrown becomes a failed result.
template <typename Result, typename Fn> Result guarded(Fn &&fn)
{
    try {
        return fn();
    } catch (const std::exception &e) {
        return Result::failure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Result::failure(QStringLiteral("nieznany błąd"));
    }
}

// The columns id, name, data_json, created_at of the current row; data_json decrypted.
QString decryptColumn(SqliteStatement &stmt, int column, qint64 id)
{
    return records::decrypt(stmt.columnBytes(column), id);
}

using records::storedName;

QString readName(SqliteStatement &stmt, int column)
{
    return records::readName(stmt.columnText(column));
}

void readRow(SqliteStatement &stmt, PatientRow &row)
{
    row.id = stmt.columnInt64(0);
    row.name = readName(stmt, 1);
    row.dataJson = decryptColumn(stmt, 2, row.id);
    row.createdAt = stmt.columnText(3);
}

// The record of a list row as UTF-8, decrypted as decryptColumn does.
QByteArray decryptColumnBytes(SqliteStatement &stmt, int column, qint64 id)
{
    return records::decryptBytes(stmt.columnBytes(column), id);
}

using records::stampHash;

// Read afresh on each call and trimmed; empty means rows live in the local file.
QString configuredUrl()
{
    return AppConfig::value("KORVENA_DATABASE_URL", QStringLiteral("database/url")).trimmed();
}

// A single-value query; -1 on failure.
qint64 queryInt(SqliteConnection &db, const char *sql)
{
    // -1 doubles as the failure value, so this suits only queries whose answer can't be negative
    // (counts, data_version).
    SqliteStatement stmt = db.prepare(sql);
    if (!stmt.isValid() || stmt.step() != SQLITE_ROW)
        return -1;
    return stmt.columnInt64(0);
}

} // namespace

QVariantMap PatientRow::toVariantMap() const
{
    return {
        { QStringLiteral("id"), id },
        { QStringLiteral("name"), name },
        { QStringLiteral("data_json"), dataJson },
        { QStringLiteral("created_at"), createdAt },
    };
}

DatabaseHelper &DatabaseHelper::instance()
{
    // Function-local static: built on first use, shared by every thread.
    static DatabaseHelper helper;
    return helper;
}

DatabaseHelper::DatabaseHelper()
{
    // One worker thread: statements reach the connection one at a time and in order.
    _pool.setMaxThreadCount(1);
    // -1 keeps the single worker alive between tasks instead of letting it expire and be
    // recreated.
    _pool.setExpiryTimeout(-1);
    // Made here, not by the listener thread that first emits: it belongs to a thread that lives on.
    StorageEvents::instance();
}

// Queued tasks finish first, since they use the server and the connection reset below.
DatabaseHelper::~DatabaseHelper()
{
    _pool.waitForDone();
    _server.reset(); // joins the listener thread
    _db.reset();
}

QString DatabaseHelper::unreadableRecordError()
{
    return QStringLiteral("zapisanej diagnozy nie da się odczytać: została zmieniona lub uszkodzona "
                          "albo zapisana innym kluczem rekordów (sprawdź klucz), więc nie została "
                          "nadpisana; zapisz ją jako nową diagnozę");
}

QString DatabaseHelper::lockedError()
{
    return QStringLiteral("rekordy są zablokowane; odblokuj je hasłem i spróbuj ponownie");
}

QString DatabaseHelper::formatTimestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Split into whole seconds and the microsecond remainder; the seconds are turned into local
    // time with no zone suffix.
    const auto since = duration_cast<microseconds>(time.time_since_epoch());
    const auto secs = floor<seconds>(since);
    const int micros = int((since - secs).count());
    const std::time_t t = std::time_t(secs.count());
    std::tm local {};
#ifdef Q_OS_WIN
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, micros / 1000);
    // 123000 µs prints ".123", while 123456 µs prints ".123456": the last three digits appear only
    // when non-zero.
    if (micros % 1000 != 0)
        text += QString::asprintf("%03d", micros % 1000);
    return text;
}

// Applies to an open connection now and is kept for connections opened later (initDB, the
// integrity check).
void DatabaseHelper::setBusyTimeout(std::chrono::milliseconds timeout)
{
    QMutexLocker lock(&_mutex);
    _busyTimeout = timeout;
    if (_db)
        sqlite3_busy_timeout(_db->handle(), int(timeout.count()));
}

// Forces the lazy open. With a server, an empty task opens a server connection so its error shows
// now; otherwise a configured address that is not a server surfaces through _backendError. Empty
// on success.
QString DatabaseHelper::open()
{
    QMutexLocker lock(&_mutex);
    QString error;
    if (database(&error) && _server)
        error = _server->withConnection([](PgConnection &) {});
    if (error.isEmpty())
        error = _backendError;
    return error;
}

// Waits for the pool before taking the mutex, so queued tasks finish on the old connection; the
// next call through database() opens again.
void DatabaseHelper::close()
{
    _pool.waitForDone();
    QMutexLocker lock(&_mutex);
    _server.reset();
    _backendError.clear();
    _db.reset();
}

void DatabaseHelper::stopListenerAtExit()
{
    QMutexLocker lock(&_mutex);
    if (_server)
        _server->stopListener();
}

QString DatabaseHelper::withConnectionForTesting(const std::function<void(sqlite3 *)> &fn)
{
    QMutexLocker lock(&_mutex);
    QString error;
    if (SqliteConnection *db = database(&error))
        fn(db->handle());
    return error;
}

// Callers hold _mutex. A successful open bumps _epoch, so a list cursor from before a reopen no
// longer matches.
SqliteConnection *DatabaseHelper::database(QString *error)
{
    if (_db)
        return _db.get();
    const QString dirError = AppConfig::ensureDataDirectory();
    if (!dirError.isEmpty()) {
        *error = dirError;
        return nullptr;
    }
    const QString path = QDir(AppConfig::dataDirectory()).filePath(fileName());
    // SQLite gives its journal files the database file's mode: owner-only from the start.
    if (const QString modeError = makeOwnerOnly(path); !modeError.isEmpty()) {
        *error = modeError;
        return nullptr;
    }
    auto db = std::make_unique<SqliteConnection>();
    *error = initDB(*db, path);
    if (!error->isEmpty())
        return nullptr; // not cached: the next call tries again
    _db = std::move(db);
    ++_epoch;
    _server.reset();
    _backendError.clear();
    const QString url = configuredUrl();
    if (isServerUrl(url)) {
        _server = std::make_unique<ServerStore>(url);
        _server->startListener();
        // The listener thread ends before OpenSSL's own clean-up at exit (handlers registered later
        // run first; libpq has set up OpenSSL by now), or its per-thread state would be left behind.
        static const bool stopsAtExit
            = std::atexit([] { DatabaseHelper::instance().stopListenerAtExit(); }) == 0;
        Q_UNUSED(stopsAtExit);
    } else if (!url.isEmpty()) {
        // Not a silent fallback to the local file: the clinic meant its server. The address itself
        // is not repeated, it may hold a password.
        _backendError = QStringLiteral("ustawiony adres bazy danych (KORVENA_DATABASE_URL lub database/url) "
                                       "nie jest adresem serwera PostgreSQL (postgresql://…)");
    }
    return _db.get();
}

// Order: open, busy timeout, read the version, quick_check only when a write is coming, set WAL
// and FULL, then create or upgrade. A version above schemaVersion is opened as it is, with no
// step.
QString DatabaseHelper::initDB(SqliteConnection &db, const QString &path)
{
    const auto failure = [&](int rc) {
        const QString detail = db.lastError();
        if (isCorruptionCode(rc))
            return QStringLiteral("plik bazy danych %1 jest uszkodzony lub nie jest bazą danych; "
                                  "nie został zmieniony (%2)")
                .arg(QDir::toNativeSeparators(path), detail);
        return QStringLiteral("nie można otworzyć bazy danych %1: %2")
            .arg(QDir::toNativeSeparators(path), detail);
    };

    int rc = db.open(path, true);
    if (rc != SQLITE_OK)
        return failure(rc);
    sqlite3_busy_timeout(db.handle(), int(_busyTimeout.count()));

    // Reading the version touches only the header: a foreign file fails here, before any write.
    const int version = readUserVersion(db, &rc);
    if (rc != SQLITE_OK)
        return failure(rc);
    // An ordinary open reads nothing more (damage shows where it is read, and the whole file is
    // checked in the background after start-up). Creating or upgrading the schema writes, and a
    // damaged file must not receive a single write: the quick check runs before those only.
    if (version < schemaVersion) {
        SqliteStatement check = db.prepare("PRAGMA quick_check", &rc);
        if (!check.isValid())
            return failure(rc);
        rc = check.step();
        if (rc != SQLITE_ROW)
            return failure(rc);
        const QString verdict = check.columnText(0);
        if (verdict != QLatin1String("ok"))
            return QStringLiteral("plik bazy danych %1 jest uszkodzony; nie został zmieniony (%2)")
                .arg(QDir::toNativeSeparators(path), verdict);
    }

    // WAL: a reader in another program does not block a save; FULL: a committed save survives power loss.
    if ((rc = db.exec("PRAGMA journal_mode=WAL")) != SQLITE_OK
        || (rc = db.exec("PRAGMA synchronous=FULL")) != SQLITE_OK)
        return failure(rc);

    QString stepError;
    // Version 0 is a file without the schema, such as the empty one makeOwnerOnly just created.
    if (version == 0)
        stepError = createDB(db);
    else if (version < schemaVersion)
        stepError = upgradeDB(db, version);
    if (!stepError.isEmpty())
        return QStringLiteral("nie można przygotować bazy danych %1: %2")
            .arg(QDir::toNativeSeparators(path), stepError);
    return {};
}

// Commit is reached only after every statement succeeded; any failure returns before it with
// SQLite's message.
QString DatabaseHelper::createDB(SqliteConnection &db)
{
    SqliteTransaction tx(db);
    if (tx.beginResult() != SQLITE_OK)
        return db.lastError();
    if (db.exec(kCreateTable) != SQLITE_OK || db.exec(kCreateDrafts) != SQLITE_OK
        || db.exec(kCreateNewestIndex) != SQLITE_OK || db.exec(kCreateKeySlots) != SQLITE_OK
        || db.exec(kSetVersion) != SQLITE_OK)
        return db.lastError();
    if (tx.commit() != SQLITE_OK)
        return db.lastError();
    return {};
}

// Every statement here uses IF NOT EXISTS, so the same list serves any older version; the patients
// table is created only in createDB.
QString DatabaseHelper::upgradeDB(SqliteConnection &db, int oldVersion)
{
    // Versions 1 and 2 have the same patients table; 3 adds the drafts, 4 the newest-first index,
    // 5 the key slots.
    // Stored rows stay as they are.
    Q_UNUSED(oldVersion);
    SqliteTransaction tx(db);
    if (tx.beginResult() != SQLITE_OK)
        return db.lastError();
    if (db.exec(kCreateDrafts) != SQLITE_OK || db.exec(kCreateNewestIndex) != SQLITE_OK
        || db.exec(kCreateKeySlots) != SQLITE_OK || db.exec(kSetVersion) != SQLITE_OK)
        return db.lastError();
    if (tx.commit() != SQLITE_OK)
        return db.lastError();
    return {};
}

bool DatabaseHelper::removeDraftIn(SqliteConnection &db, const QString &key)
{
    // No draft key means nothing to remove, which counts as success; deleting a key that has no
    // row also ends in DONE and succeeds.
    if (key.isEmpty())
        return true;
    SqliteStatement stmt = db.prepare("DELETE FROM drafts WHERE key = ?1");
    if (!stmt.isValid())
        return false;
    stmt.bind(1, key);
    return stmt.step() == SQLITE_DONE;
}

DbResult<QList<PatientRow>> DatabaseHelper::getAllPatientsSync()
{
    using Result = DbResult<QList<PatientRow>>;
    QList<PatientRow> rows;
    // Each row is moved out of the reused PatientRow into the list.
    DbResult<int> read = forEachPatientSync([&](PatientRow &row) { rows.append(std::move(row)); });
    if (!read.ok())
        return Result::failure(std::move(read.error), read.status);
    return Result::success(std::move(rows));
}

DbResult<int> DatabaseHelper::forEachPatientSync(const std::function<void(PatientRow &row)> &visit)
{
    // A visitor that never stops, with no count callback (countAfter 0).
    return streamPatientsSync(
        [&](PatientRow &row) {
            visit(row);
            return true;
        },
        0, {});
}

// Rows newest first by created_at. counted runs at most once: with the table's count when visited
// reaches countAfter, or at the end with visited when fewer rows exist (countAfter 50 with 30 rows
// gives counted(30)). A visitor returning false ends the walk early, possibly before counted runs.
DbResult<int> DatabaseHelper::streamPatientsSync(const std::function<bool(PatientRow &row)> &visit,
    int countAfter, const std::function<void(int stored)> &counted)
{
    using Result = DbResult<int>;
    return guarded<Result>([&]() -> Result {
        QMutexLocker lock(&_mutex);
        QString error;
        SqliteConnection *db = database(&error);
        if (!db)
            return Result::failure(error);
        if (!_backendError.isEmpty())
            return Result::failure(_backendError);
        if (_server)
            return _server->streamPatients(visit, countAfter, counted);
        int rc = SQLITE_OK;
        // The order comes from the index and each record is read by its id: damage in one record's
        // pages fails that record alone (it lists as unreadable), not the rows behind it.
        SqliteStatement stmt
            = db->prepare("SELECT id, name, created_at FROM patients ORDER BY created_at DESC", &rc);
        SqliteStatement record = db->prepare("SELECT data_json FROM patients WHERE id = ?1");
        if (!stmt.isValid() || !record.isValid())
            return Result::failure(db->lastError());
        int visited = 0;
        PatientRow row;
        while ((rc = stmt.step()) == SQLITE_ROW) {
            row.id = stmt.columnInt64(0);
            row.name = readName(stmt, 1);
            row.createdAt = stmt.columnText(2);
            record.reset();
            record.bind(1, row.id);
            const int recordRc = record.step();
            if (recordRc == SQLITE_ROW)
                row.dataJson = decryptColumn(record, 0, row.id);
            else if (isCorruptionCode(recordRc))
                row.dataJson.clear(); // not JSON: shown as unreadable
            else
                return Result::failure(db->lastError());
            ++visited;
            if (!visit(row))
                return Result::success(visited);
            if (visited == countAfter && counted) {
                // While the walk is open the count sees the same snapshot as the walk.
                SqliteStatement count = db->prepare("SELECT COUNT(*) FROM patients");
                if (!count.isValid() || count.step() != SQLITE_ROW)
                    return Result::failure(db->lastError());
                counted(int(count.columnInt64(0)));
            }
        }
        if (rc != SQLITE_DONE)
            return Result::failure(db->lastError());
        if (counted && visited < countAfter)
            counted(visited);
        return Result::success(visited);
    });
}

// Reads at most maxRows rows within budget, but always at least one. The cursor keeps the last
// (created_at, id) handed out, plus the id and stamp hash of every row handed out so far, which
// later pieces compare against.
DbResult<int> DatabaseHelper::readPatientListPieceSync(PatientListCursor &cursor, int maxRows,
    std::chrono::nanoseconds budget, const std::function<void(PatientListChanges &changes)> &changed,
    const std::function<bool(ListedPatient &row)> &visit)
{
    using Result = DbResult<int>;
    return guarded<Result>([&]() -> Result {
        QElapsedTimer clock;
        clock.start();
        QMutexLocker lock(&_mutex);
        QString error;
        SqliteConnection *db = database(&error);
        if (!db)
            return Result::failure(error);
        if (!_backendError.isEmpty())
            return Result::failure(_backendError);
        if (_server)
            return _server->readListPiece(cursor, maxRows,
                budget - std::chrono::nanoseconds(clock.nsecsElapsed()), _epoch, changed, visit);
        // One read transaction: the changes, the count and the rows of this piece see one snapshot.
        if (db->exec("BEGIN") != SQLITE_OK)
            return Result::failure(db->lastError());
        // COMMIT runs on every return path below, closing the read transaction.
        const auto endRead = qScopeGuard([db] { db->exec("COMMIT"); });

        SqliteStatement record = db->prepare("SELECT data_json FROM patients WHERE id = ?1");
        if (!record.isValid())
            return Result::failure(db->lastError());
        // Damage in one record's pages fails that record alone (it lists as unreadable).
        const auto readRecord = [&](ListedPatient &row) -> bool {
            record.reset();
            record.bind(1, row.id);
            const int rc = record.step();
            if (rc == SQLITE_ROW)
                row.record = decryptColumnBytes(record, 0, row.id);
            else if (isCorruptionCode(rc) || rc == SQLITE_DONE)
                row.record.clear(); // not JSON: shown as unreadable
            else
                return false;
            return true;
        };

        // data_version changes when another connection commits, total changes count this
        // connection's own writes, and _epoch changes on a reopen; all three equal means nothing
        // was written since the last piece.
        const qint64 dataVersion = queryInt(*db, "PRAGMA data_version");
        const qint64 ownChanges = sqlite3_total_changes64(db->handle());
        const bool same
            = cursor.epoch == _epoch && cursor.ownChanges == ownChanges && cursor.dataVersion == dataVersion;
        PatientListChanges changes;
        if (cursor.started && !same) {
            // Something was written since the last piece: the handed-out part of the list is read
            // again by its keys alone (the index covers them) and compared with what was handed out.
            SqliteStatement keys = db->prepare("SELECT id, created_at FROM patients "
                                               "WHERE (created_at, id) >= (?1, ?2) "
                                               "ORDER BY created_at DESC, id DESC");
            if (!keys.isValid())
                return Result::failure(db->lastError());
            // Bounded by the last row handed out, so only the part already shown is re-read.
            keys.bind(1, cursor.createdAt);
            keys.bind(2, cursor.id);
            std::vector<std::pair<qint64, size_t>> now;
            now.reserve(cursor.listed.size() + 1);
            int rc;
            while ((rc = keys.step()) == SQLITE_ROW)
                now.emplace_back(keys.columnInt64(0), stampHash(keys.columnBytes(1)));
            if (rc != SQLITE_DONE)
                return Result::failure(db->lastError());
            SqliteStatement row = db->prepare("SELECT id, name, created_at FROM patients WHERE id = ?1");
            if (!row.isValid())
                return Result::failure(db->lastError());
            const bool read
                = records::diffListed(cursor.listed, now, changes, [&](qint64 id, ListedPatient &listed) {
                      row.reset();
                      row.bind(1, id);
                      if (row.step() != SQLITE_ROW)
                          return false;
                      listed.name = readName(row, 1);
                      listed.createdAt = row.columnText(2);
                      return readRecord(listed);
                  });
            if (!read)
                return Result::failure(db->lastError());
            cursor.listed = std::move(now);
        }
        // The count is read when still unknown (negative) or when rows moved in the shown part.
        if (cursor.started && (cursor.stored < 0 || changes.moved())) {
            const qint64 stored = queryInt(*db, "SELECT COUNT(*) FROM patients");
            if (stored < 0)
                return Result::failure(db->lastError());
            cursor.stored = changes.stored = int(stored);
        }
        // The callback runs only when there is something to report: moved rows or a fresh count.
        if (changed && (changes.moved() || changes.stored >= 0))
            changed(changes);

        SqliteStatement stmt = db->prepare(cursor.started
                ? "SELECT id, name, created_at FROM patients WHERE (created_at, id) < (?1, ?2) "
                  "ORDER BY created_at DESC, id DESC"
                : "SELECT id, name, created_at FROM patients ORDER BY created_at DESC, id DESC");
        if (!stmt.isValid())
            return Result::failure(db->lastError());
        if (cursor.started) {
            stmt.bind(1, cursor.createdAt);
            stmt.bind(2, cursor.id);
        }
        int visited = 0;
        int rc = SQLITE_OK;
        ListedPatient row;
        // visited == 0 lets one row through even with the budget spent, so every piece moves the
        // cursor forward.
        while ((visited < maxRows && (visited == 0 || clock.nsecsElapsed() < budget.count()))
            && (rc = stmt.step()) == SQLITE_ROW) {
            row.id = stmt.columnInt64(0);
            row.name = readName(stmt, 1);
            const QByteArrayView stamp = stmt.columnBytes(2);
            row.createdAt = QString::fromUtf8(stamp);
            if (!readRecord(row))
                return Result::failure(db->lastError());
            cursor.started = true;
            cursor.id = row.id;
            cursor.createdAt = row.createdAt;
            cursor.listed.emplace_back(row.id, stampHash(stamp));
            ++visited;
            if (!visit(row))
                break;
        }
        // DONE means the end of the table. ROW means the piece stopped at maxRows, the budget or
        // the visitor with rows left; OK means no step was taken (maxRows 0).
        if (rc == SQLITE_DONE) {
            records::finishList(cursor, changed);
        } else if (rc != SQLITE_ROW && rc != SQLITE_OK) {
            return Result::failure(db->lastError());
        }
        // Stored after the piece, so the next piece compares against the state this one read.
        cursor.epoch = _epoch;
        cursor.ownChanges = ownChanges;
        cursor.dataVersion = dataVersion;
        return Result::success(visited);
    });
}

DbResult<std::optional<PatientRow>> DatabaseHelper::getPatientSync(qint64 id)
{
    using Result = DbResult<std::optional<PatientRow>>;
    return guarded<Result>([&]() -> Result {
        QMutexLocker lock(&_mutex);
        QString error;
        SqliteConnection *db = database(&error);
        if (!db)
            return Result::failure(error);
        if (!_backendError.isEmpty())
            return Result::failure(_backendError);
        if (_server)
            return _server->getPatient(id);
        SqliteStatement stmt
            = db->prepare("SELECT id, name, data_json, created_at FROM patients WHERE id = ?1");
        if (!stmt.isValid())
            return Result::failure(db->lastError());
        stmt.bind(1, id);
        const int rc = stmt.step();
        // An id that does not exist is a success with no row, not a failure.
        if (rc == SQLITE_DONE)
            return Result::success(std::nullopt);
        if (rc != SQLITE_ROW)
            return Result::failure(db->lastError());
        PatientRow row;
        readRow(stmt, row);
        return Result::success(std::move(row));
    });
}

DbResult<qint64> DatabaseHelper::insertPatientSync(
    const QString &name, const QString &dataJson, const QString &draftKey)
{
    using Result = DbResult<qint64>;
    return guarded<Result>([&]() -> Result {
        // Checked before taking the mutex, so a locked store fails without opening anything.
        if (EncryptionHelper::isLocked())
            return Result::failure(lockedError());
        QMutexLocker lock(&_mutex);
        QString error;
        SqliteConnection *db = database(&error);
        if (!db)
            return Result::failure(error);
        if (!_backendError.isEmpty())
            return Result::failure(_backendError);
        if (_server) {
            Result saved = _server->insertPatient(name, dataJson, therapist());
            // After the server's commit, not inside it: the draft is in the local file. A draft
            // left behind by a failure here only offers again what was saved.
            if (saved.ok())
                removeDraftIn(*db, draftKey);
            return saved;
        }
        const QString createdAt = formatTimestamp(std::chrono::system_clock::now());
        SqliteTransaction tx(*db);
        if (tx.beginResult() != SQLITE_OK)
            return Result::failure(db->lastError());
        // The record is bound to its row id, which exists only once the row does: the row is inserted
        // empty and filled in the same transaction, so no reader ever sees it empty.
        SqliteStatement stmt
            = db->prepare("INSERT INTO patients (name, data_json, created_at) VALUES (?1, '', ?2)");
        if (!stmt.isValid())
            return Result::failure(db->lastError());
        stmt.bind(1, storedName(name));
        stmt.bind(2, createdAt);
        if (stmt.step() != SQLITE_DONE)
            return Result::failure(db->lastError());
        const qint64 id = db->lastInsertRowId();
        SqliteStatement fill = db->prepare("UPDATE patients SET data_json = ?1 WHERE id = ?2");
        if (!fill.isValid())
            return Result::failure(db->lastError());
        // recordBinding ties the ciphertext to this id, which is why the row had to exist first.
        fill.bind(1, EncryptionHelper::encryptData(dataJson, recordBinding(id)));
        fill.bind(2, id);
        // changes() must be 1: the UPDATE really filled the row just inserted.
        if (fill.step() != SQLITE_DONE || db->changes() != 1)
            return Result::failure(db->lastError());
        // Removing the draft is part of the same transaction, so a failed save keeps the draft.
        if (!removeDraftIn(*db, draftKey))
            return Result::failure(db->lastError());
        if (tx.commit() != SQLITE_OK)
            return Result::failure(db->lastError());
        return records::saved(id, createdAt);
    });
}

DbResult<int> DatabaseHelper::updatePatientSync(qint64 id, const QString &name, const QString &dataJson,
    const QString &draftKey, const QString &expectedStamp)
{
    using Result = DbResult<int>;
    return guarded<Result>([&]() -> Result {
        if (EncryptionHelper::isLocked())
            return Result::failure(lockedError());
        // Encrypted before taking the mutex, so encryption does not hold up other database calls.
        const QString encrypted = EncryptionHelper::encryptData(dataJson, recordBinding(id));
        QMutexLocker lock(&_mutex);
        QString error;
        SqliteConnection *db = database(&error);
        if (!db)
            return Result::failure(error);
        if (!_backendError.isEmpty())
            return Result::failure(_backendError);
        if (_server) {
            Result saved = _server->updatePatient(id, name, dataJson, expectedStamp, therapist());
            // After the server's commit, as for an insert; a missing row stored nothing.
            if (saved.ok() && saved.value > 0)
                removeDraftIn(*db, draftKey);
            return saved;
        }
        const QString createdAt = formatTimestamp(std::chrono::system_clock::now());
        SqliteTransaction tx(*db);
        if (tx.beginResult() != SQLITE_OK)
            return Result::failure(db->lastError());
        {
            // Checked inside the write transaction, so nobody can swap the row in between.
            SqliteStatement current = db->prepare("SELECT data_json, created_at FROM patients WHERE id = ?1");
            if (!current.isValid())
                return Result::failure(db->lastError());
            current.bind(1, id);
            const int rc = current.step();
            // A missing row gives 0 changed rows, not a failure.
            if (rc == SQLITE_DONE)
                return Result::success(0);
            if (rc != SQLITE_ROW)
                return Result::failure(db->lastError());
            // An empty expected stamp skips the check. Every save rewrites created_at, so the
            // stamp a form opened with still matches only if nobody saved since.
            if (!expectedStamp.isEmpty() && current.columnText(1) != expectedStamp) {
                // The local file does not keep who saved.
                return records::conflict({}, current.columnText(1));
            }
            // A row whose stored record can't be read under the current key is never overwritten;
            // the caller gets the Unreadable status.
            if (!isStoredRecordReadable(current.columnBytes(0), id))
                return Result::failure(unreadableRecordError(), DbStatus::Unreadable);
        }
        SqliteStatement stmt
            = db->prepare("UPDATE patients SET name = ?1, data_json = ?2, created_at = ?3 WHERE id = ?4");
        if (!stmt.isValid())
            return Result::failure(db->lastError());
        stmt.bind(1, storedName(name));
        stmt.bind(2, encrypted);
        stmt.bind(3, createdAt);
        stmt.bind(4, id);
        if (stmt.step() != SQLITE_DONE)
            return Result::failure(db->lastError());
        const int changed = db->changes();
        if (!removeDraftIn(*db, draftKey))
            return Result::failure(db->lastError());
        if (tx.commit() != SQLITE_OK)
            return Result::failure(db->lastError());
        return records::saved(changed, createdAt);
    });
}

DbResult<int> DatabaseHelper::deletePatientSync(qint64 id)
{
    using Result = DbResult<int>;
    return guarded<Result>([&]() -> Result {
        QMutexLocker lock(&_mutex);
        QString error;
        SqliteConnection *db = database(&error);
        if (!db)
            return Result::failure(error);
        if (!_backendError.isEmpty())
            return Result::failure(_backendError);
        if (_server)
            return _server->deletePatient(id);
        SqliteTransaction tx(*db);
        if (tx.beginResult() != SQLITE_OK)
            return Result::failure(db->lastError());
        SqliteStatement stmt = db->prepare("DELETE FROM patients WHERE id = ?1");
        if (!stmt.isValid())
            return Result::failure(db->lastError());
        stmt.bind(1, id);
        if (stmt.step() != SQLITE_DONE)
            return Result::failure(db->lastError());
        // 0 when the id did not exist; drafts are not touched.
        const int changed = db->changes();
        if (tx.commit() != SQLITE_OK)
            return Result::failure(db->lastError());
        return Result::success(changed);
    });
}

DbResult<bool> DatabaseHelper::isRowReadableSync(qint64 id)
{
    using Result = DbResult<bool>;
    return guarded<Result>([&]() -> Result {
        QMutexLocker lock(&_mutex);
        QString error;
        SqliteConnection *db = database(&error);
        if (!db)
            return Result::failure(error);
        if (!_backendError.isEmpty())
            return Result::failure(_backendError);
        if (_server)
            return _server->isRowReadable(id);
        SqliteStatement stmt = db->prepare("SELECT data_json FROM patients WHERE id = ?1");
        if (!stmt.isValid())
            return Result::failure(db->lastError());
        stmt.bind(1, id);
        const int rc = stmt.step();
        // A missing row reads as not readable rather than as a failure.
        if (rc == SQLITE_DONE)
            return Result::success(false);
        if (rc != SQLITE_ROW)
            return Result::failure(db->lastError());
        return Result::success(isStoredRecordReadable(stmt.columnBytes(0), id));
    });
}

DbResult<QString> DatabaseHelper::checkIntegritySync()
{
    using Result = DbResult<QString>;
    return guarded<Result>([&]() -> Result {
        // With the rows on a server this checks the drafts' file; the server looks after its own.
        const QString path = QDir(AppConfig::dataDirectory()).filePath(fileName());
        if (!QFileInfo::exists(path))
            return Result::success(QString());
        // A connection of its own: the worker's statements (saves) do not wait behind the check.
        SqliteConnection check;
        if (check.open(path, false) != SQLITE_OK)
            return Result::failure(check.lastError());
        // The mutex is held only long enough to copy the timeout, never during the check.
        const std::chrono::milliseconds timeout = [this] {
            QMutexLocker lock(&_mutex);
            return _busyTimeout;
        }();
        sqlite3_busy_timeout(check.handle(), int(timeout.count()));
        int rc = SQLITE_OK;
        // Reports at most 5 findings. Damage is a success carrying the findings text; only other
        // errors fail, and an empty text means "ok".
        SqliteStatement stmt = check.prepare("PRAGMA integrity_check(5)", &rc);
        if (!stmt.isValid())
            return isCorruptionCode(rc) ? Result::success(check.lastError())
                                        : Result::failure(check.lastError());
        QStringList findings;
        while ((rc = stmt.step()) == SQLITE_ROW)
            findings << stmt.columnText(0);
        if (rc != SQLITE_DONE) {
            if (!isCorruptionCode(rc))
                return Result::failure(check.lastError());
            findings << check.lastError();
        }
        if (findings == QStringList { QStringLiteral("ok") })
            return Result::success(QString());
        return Result::success(findings.join(QStringLiteral("; ")));
    });
}

QFuture<DbResult<QString>> DatabaseHelper::checkIntegrity()
{
    // Runs on the global pool, not _pool, so queued saves do not wait behind the check.
    return QtConcurrent::run([this] { return checkIntegritySync(); });
}

QFuture<DbResult<QList<PatientRow>>> DatabaseHelper::getAllPatients()
{
    return QtConcurrent::run(&_pool, [this] { return getAllPatientsSync(); });
}

QFuture<DbResult<qint64>> DatabaseHelper::insertPatient(
    const QString &name, const QString &dataJson, const QString &draftKey)
{
    return QtConcurrent::run(
        &_pool, [this, name, dataJson, draftKey] { return insertPatientSync(name, dataJson, draftKey); });
}

QFuture<DbResult<int>> DatabaseHelper::updatePatient(qint64 id, const QString &name, const QString &dataJson,
    const QString &draftKey, const QString &expectedStamp)
{
    return QtConcurrent::run(&_pool, [this, id, name, dataJson, draftKey, expectedStamp] {
        return updatePatientSync(id, name, dataJson, draftKey, expectedStamp);
    });
}

// Opens on demand; null when the open failed or no server is configured.
ServerStore *DatabaseHelper::server()
{
    QString error;
    if (!database(&error))
        return nullptr;
    return _server.get();
}

bool DatabaseHelper::usesServer() const
{
    // Asks the configuration rather than _server, so it answers before anything is opened.
    return isServerUrl(configuredUrl());
}

QString DatabaseHelper::serverDescription() const
{
    const QString url = configuredUrl();
    return isServerUrl(url) ? describeServer(url) : QString();
}

void DatabaseHelper::setTherapist(const QString &name)
{
    // A separate mutex: insertPatientSync and updatePatientSync call therapist() while already
    // holding _mutex.
    QMutexLocker lock(&_therapistMutex);
    _therapist = name;
}

QString DatabaseHelper::therapist() const
{
    QMutexLocker lock(&_therapistMutex);
    return _therapist;
}

QString DatabaseHelper::conflictError(const QString &savedBy, const QString &stamp)
{
    // The stamp is this program's own ISO text; shown as the therapist reads a date.
    QDateTime when = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(stamp.left(23), Qt::ISODateWithMs);
    const QString date = when.isValid() ? when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : stamp;
    if (savedBy.isEmpty())
        return QStringLiteral("diagnozę zapisano w międzyczasie (%1); nie została nadpisana").arg(date);
    return QStringLiteral("diagnozę zapisał(a) w międzyczasie %1 (%2); nie została nadpisana")
        .arg(savedBy, date);
}

QFuture<DbResult<int>> DatabaseHelper::deletePatient(qint64 id)
{
    return QtConcurrent::run(&_pool, [this, id] { return deletePatientSync(id); });
}

QFuture<DbResult<bool>> DatabaseHelper::isRowReadable(qint64 id)
{
    return QtConcurrent::run(&_pool, [this, id] { return isRowReadableSync(id); });
}

QFuture<DbResult<std::optional<PatientRow>>> DatabaseHelper::getPatient(qint64 id)
{
    return QtConcurrent::run(&_pool, [this, id] { return getPatientSync(id); });
}

} // namespace korvena
