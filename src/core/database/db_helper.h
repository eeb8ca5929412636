#pragma once

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace korvena {

class SqliteConnection;
class ServerStore;

// One row of `patients`; after reading, dataJson holds the decrypted JSON text.
struct PatientRow {
    qint64 id = 0;
    QString name;
    QString dataJson;
    QString createdAt;

    // The map form with the column names as keys: id, name, data_json, created_at.
    QVariantMap toVariantMap() const;
    bool operator==(const PatientRow &) const = default;
};

// One row of the home list: the record stays UTF-8, as decrypted, for the list scans it without
// converting 7 KB per row to UTF-16. It is the stored text when it does not decrypt, and empty when
// its pages are damaged (both list as unreadable).
struct ListedPatient {
    qint64 id = 0;
    QString name;
    QByteArray record;
    QString createdAt;
};

// Where a newest-first read in pieces stands. Each piece is a short read of its own, so a save or an
// open queued on the storage thread runs between two pieces; the next piece resumes after the last
// row handed out (keyset on created_at, id).
struct PatientListCursor {
    bool started = false;
    bool finished = false;
    QString createdAt;
    qint64 id = 0;
    // The rows handed out so far, in list order, with a hash of their created_at: a write between two
    // pieces shows as a row that is new, gone or has another time stamp.
    std::vector<std::pair<qint64, size_t>> listed;
    // The rows the table holds, -1 until counted.
    int stored = -1;
    // What the database looked like after the last piece.
    quint64 epoch = 0;
    qint64 ownChanges = -1;
    qint64 dataVersion = -1;
    // On a server: the table's rows after the last piece (with ownChanges its highest id and
    // dataVersion the sum of its rows' versions).
    qint64 serverRows = -1;
};

// What writes between two pieces did to the rows already handed out, so that the list can follow.
struct PatientListChanges {
    // Handed-out rows that are gone or have moved.
    QList<qint64> removed;
    // Rows to place among the handed-out ones, newest first; `before[i]` is the handed-out row that
    // `added[i]` goes before, 0 for after the last one.
    QList<ListedPatient> added;
    QList<qint64> before;
    // The table's rows now, -1 when not counted by this piece.
    int stored = -1;
    bool moved() const { return !removed.isEmpty() || !added.isEmpty(); }
};

enum class DbStatus {
    Ok,
    // The database layer failed (file not creatable, not a database, corrupt, disk full, locked).
    Failed,
    // updatePatient refused: the stored record does not currently decrypt to valid JSON,
    // so overwriting it could destroy a record that the right key still opens.
    Unreadable,
    // updatePatient refused: the row was saved again (by someone else) after the form opened it;
    // `savedBy` and `stamp` of the result say who and when. Nothing was written.
    Conflict,
};

// Every operation completes with a result; the future itself never fails.
// On failure `error` holds a text for the page's message bar ("Błąd zapisu: " + error).
template <typename T> struct DbResult {
    T value {};
    DbStatus status = DbStatus::Ok;
    QString error;
    // After a successful insert or update: the row's new created_at. On Conflict: the created_at of
    // the save that came in between, and `savedBy` the therapist who made it (empty when not known).
    QString stamp;
    QString savedBy;

    bool ok() const { return status == DbStatus::Ok; }
    static DbResult success(T v) { return DbResult { std::move(v), DbStatus::Ok, {} }; }
    static DbResult failure(QString e, DbStatus s = DbStatus::Failed)
    {
        return DbResult { T {}, s, std::move(e), {}, {} };
    }
};

// The only code that touches korvena.db. Statements run on one worker thread, one call at a time;
// continue with `.then(context, ...)` to get the result on the UI thread.
class DatabaseHelper {
public:
    static DatabaseHelper &instance();

    static QString fileName() { return QStringLiteral("korvena.db"); }
    // 3 added the drafts table (DraftStore), 4 the index of the newest-first order, 5 the key slots.
    static constexpr int schemaVersion = 5;
    // Unreadable diagnosis text refused by updatePatient.
    static QString unreadableRecordError();
    // A write refused while key slots are in use and no data key is unlocked.
    static QString lockedError();

    // Asynchronous operations: run on the storage thread.
    QFuture<DbResult<QList<PatientRow>>> getAllPatients();
    // A non-empty draftKey removes that draft in the same transaction as a successful write.
    QFuture<DbResult<qint64>> insertPatient(
        const QString &name, const QString &dataJson, const QString &draftKey = {});
    // 1, or 0 when no such row; status Unreadable (nothing written) when the stored record cannot be read.
    // A non-empty `expectedStamp` (the row's created_at when the form opened it) makes the update
    // refuse with status Conflict when the row has been saved since.
    QFuture<DbResult<int>> updatePatient(qint64 id, const QString &name, const QString &dataJson,
        const QString &draftKey = {}, const QString &expectedStamp = {});
    QFuture<DbResult<int>> deletePatient(qint64 id);
    // True when the row exists and its record decrypts to valid JSON; false when it exists and does not.
    // A missing row gives false with status Ok.
    QFuture<DbResult<bool>> isRowReadable(qint64 id);
    // One row, decrypted as getAllPatients does; nullopt with status Ok when there is no such row.
    QFuture<DbResult<std::optional<PatientRow>>> getPatient(qint64 id);
    // Every row reduced by `summarize` on the storage thread, newest first, as each is decrypted:
    // the decrypted texts of all rows never exist at once.
    template <typename Summary>
    QFuture<DbResult<QList<Summary>>> getAllPatientSummaries(
        std::function<Summary(const PatientRow &)> summarize)
    {
        return QtConcurrent::run(&_pool, [this, summarize = std::move(summarize)] {
            return getAllPatientSummariesSync<Summary>(summarize);
        });
    }

    // The whole file checked on a connection of its own, off the worker: an empty text when sound,
    // else what SQLite found. A missing file is sound.
    QFuture<DbResult<QString>> checkIntegrity();
    DbResult<QString> checkIntegritySync();

    // The same operations, blocking the calling thread (tests, benches, command line).
    DbResult<QList<PatientRow>> getAllPatientsSync();
    DbResult<qint64> insertPatientSync(
        const QString &name, const QString &dataJson, const QString &draftKey = {});
    DbResult<int> updatePatientSync(qint64 id, const QString &name, const QString &dataJson,
        const QString &draftKey = {}, const QString &expectedStamp = {});
    DbResult<int> deletePatientSync(qint64 id);
    DbResult<bool> isRowReadableSync(qint64 id);
    DbResult<std::optional<PatientRow>> getPatientSync(qint64 id);
    // Hands each decrypted row, newest first, to `visit` on the calling thread; the row may be moved
    // from. Returns the number of rows visited. On a failure mid-way the rows already visited stay visited.
    DbResult<int> forEachPatientSync(const std::function<void(PatientRow &row)> &visit);
    // As forEachPatientSync, but `visit` returns false to stop early (not a failure). Once `countAfter`
    // rows have been visited, or at the end when there are fewer, `counted` gets the number of rows this
    // read walks (the same snapshot, so it agrees with what arrives); it is not called when stopped early.
    DbResult<int> streamPatientsSync(const std::function<bool(PatientRow &row)> &visit, int countAfter,
        const std::function<void(int stored)> &counted);
    // The next piece of the newest-first list after `cursor`, in one short read: at most `maxRows` rows,
    // and no more once `budget` has passed. Before its rows, `changed` gets what writes since the last
    // piece did to the rows handed out, and the table's count (on the second piece, or after a change;
    // the first piece stays as short as it can). `visit` may move from the row and returns false to
    // stop. Returns the rows visited; `cursor.finished` tells the end.
    DbResult<int> readPatientListPieceSync(PatientListCursor &cursor, int maxRows,
        std::chrono::nanoseconds budget, const std::function<void(PatientListChanges &changes)> &changed,
        const std::function<bool(ListedPatient &row)> &visit);
    // Runs `task` on the storage thread, behind the operations already queued.
    QFuture<void> runOnStorageThread(std::function<void()> task)
    {
        return QtConcurrent::run(&_pool, std::move(task));
    }
    template <typename Summary>
    DbResult<QList<Summary>> getAllPatientSummariesSync(
        const std::function<Summary(const PatientRow &)> &summarize)
    {
        QList<Summary> summaries;
        DbResult<int> read = forEachPatientSync([&](PatientRow &row) { summaries.append(summarize(row)); });
        if (!read.ok())
            return DbResult<QList<Summary>>::failure(std::move(read.error), read.status);
        return DbResult<QList<Summary>>::success(std::move(summaries));
    }

    // The rows live on a PostgreSQL server (KORVENA_DATABASE_URL / database/url holds a postgresql://
    // URL) instead of the local file; drafts stay in the local file either way. Read when opening.
    bool usesServer() const;
    // host:port/database of the server in use, without user or password; empty for the local file.
    QString serverDescription() const;
    // The signed-in therapist, stored with each save so that a conflicting save can say who it was.
    void setTherapist(const QString &name);
    // The text of a Conflict result: who saved the row and when.
    static QString conflictError(const QString &savedBy, const QString &stamp);

    // Opens the database now if it is not open yet; returns the error text, empty on success.
    QString open();
    // Waits for queued operations and closes the connection; the next call opens
    // AppConfig::dataDirectory()/korvena.db again (tests use a fresh folder each).
    void close();
    // How long a locked database is waited for before an operation fails.
    void setBusyTimeout(std::chrono::milliseconds timeout);

    // Runs `fn` on the open connection under the helper's lock (tests: PRAGMA max_page_count).
    QString withConnectionForTesting(const std::function<void(sqlite3 *)> &fn);

    // ISO-8601 local time without zone, milliseconds always, microseconds only when non-zero.
    static QString formatTimestamp(std::chrono::system_clock::time_point time);

    DatabaseHelper(const DatabaseHelper &) = delete;
    DatabaseHelper &operator=(const DatabaseHelper &) = delete;

private:
    friend class DraftStore;
    friend class KeyVault;
    DatabaseHelper();
    ~DatabaseHelper();

    // The server store when the rows live on a server (usesServer()), else null. KeyVault keeps the
    // key slots there, beside the rows. Called under the helper's lock; opens as database() does.
    ServerStore *server();
    // Returns the cached connection, opening it first (initDB); null and `error` set on failure.
    SqliteConnection *database(QString *error);
    QString initDB(SqliteConnection &db, const QString &path);
    static QString createDB(SqliteConnection &db);
    static QString upgradeDB(SqliteConnection &db, int oldVersion);
    // Deletes the draft `key` (if any) inside the caller's transaction; false on an SQLite error.
    static bool removeDraftIn(SqliteConnection &db, const QString &key);

    QThreadPool _pool;
    QMutex _mutex;
    std::unique_ptr<SqliteConnection> _db;
    // Chosen when the connection opens: the rows' server, or a text refusing every row operation
    // (a configured address that is not a server's). Both empty: the rows live in the local file.
    std::unique_ptr<ServerStore> _server;
    QString _backendError;
    // Kept apart from _mutex: the window sets it while an operation may be running.
    mutable QMutex _therapistMutex;
    QString _therapist;
    QString therapist() const;
    void stopListenerAtExit();
    // Counts the opens: a list cursor of an earlier connection does not trust its change counters.
    quint64 _epoch = 0;
    std::chrono::milliseconds _busyTimeout { 5000 };
};

} // namespace korvena
