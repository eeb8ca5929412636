/*
 * Stores, lists and removes drafts of open forms in the drafts table, on the database helper's
 * pool and cached connection, each call under the helper's lock. Every public call has an
 * asynchronous form that only queues its Sync twin, so draft writes take their place in the same
 * queue as the patient saves. Draft text is encrypted with the record cipher before it reaches the
 * connection, and listing decrypts it again, marking a text that does not parse as a JSON object
 * unreadable. Whether a draft's row changed since the form opened is judged against the local
 * patients table, or against the server store's stamps when the rows live on a server.
 */
#include "core/database/draft_store.h"

#include "core/database/encryption_helper.h"
#include "core/database/server_store.h"
#include "core/database/sqlite_connection.h"

#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>

namespace korvena {

// The lock is held for the whole of `fn`, so a draft statement never interleaves with another
// helper operation on the same connection; database() opens the file on first use, and a failure
// there or anything `fn` throws becomes a failed result (status Failed) instead of escaping onto
// the worker thread.
template <typename Result, typename Fn> Result DraftStore::onConnection(Fn &&fn)
{
    DatabaseHelper &helper = DatabaseHelper::instance();
    try {
        QMutexLocker lock(&helper._mutex);
        QString error;
        SqliteConnection *db = helper.database(&error);
        if (!db)
            return Result::failure(error);
        return fn(*db);
    } catch (const std::exception &e) {
        return Result::failure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Result::failure(QStringLiteral("nieznany błąd"));
    }
}

QString DraftStore::encryptionFailedError()
{
    return QStringLiteral("nie można zaszyfrować szkicu (sprawdź klucz rekordów); szkic nie został zapisany");
}

// The cipher's failure is detected by comparison: encryptData hands back its input unchanged when
// the key is not usable or OpenSSL fails. An empty dataJson still encrypts to a non-empty text, so
// it does not trip this check.
DbResult<int> DraftStore::writeSync(const DraftWrite &draft)
{
    using Result = DbResult<int>;
    // The cipher gives its input back when it cannot work; a draft is never stored in clear.
    const QString encrypted = EncryptionHelper::encryptData(draft.dataJson);
    if (encrypted == draft.dataJson)
        return Result::failure(encryptionFailedError());
    const QString savedAt = DatabaseHelper::formatTimestamp(std::chrono::system_clock::now());
    return onConnection<Result>([&](SqliteConnection &db) -> Result {
        SqliteStatement stmt = db.prepare("INSERT OR REPLACE INTO drafts (key, patient_id, base_stamp, "
                                          "therapist, page, data_json, saved_at) "
                                          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        if (!stmt.isValid())
            return Result::failure(db.lastError());
        stmt.bind(1, draft.key);
        // Parameters 2 and 3 left unbound stay NULL: a draft of a new record has no patient id,
        // and an empty base stamp is stored as NULL rather than as an empty text.
        if (draft.patientId)
            stmt.bind(2, *draft.patientId);
        if (!draft.baseStamp.isEmpty())
            stmt.bind(3, draft.baseStamp);
        stmt.bind(4, draft.therapist);
        stmt.bind(5, qint64(draft.page));
        stmt.bind(6, encrypted);
        stmt.bind(7, savedAt);
        if (stmt.step() != SQLITE_DONE)
            return Result::failure(db.lastError());
        // The number of rows this statement inserted, as SQLite counts them; 0 never reaches here
        // without an error.
        return Result::success(db.changes());
    });
}

DbResult<QList<DraftRow>> DraftStore::listSync()
{
    using Result = DbResult<QList<DraftRow>>;
    return onConnection<Result>([&](SqliteConnection &db) -> Result {
        // The LEFT JOIN keeps drafts whose patient row is gone (p.id comes back NULL); newest
        // first is the text order of saved_at, as formatTimestamp writes it.
        SqliteStatement stmt = db.prepare(
            "SELECT d.key, d.patient_id, d.base_stamp, d.therapist, d.page, d.data_json, d.saved_at, "
            "p.id, p.created_at FROM drafts d LEFT JOIN patients p ON p.id = d.patient_id "
            "ORDER BY d.saved_at DESC");
        if (!stmt.isValid())
            return Result::failure(db.lastError());
        QList<DraftRow> rows;
        int rc = SQLITE_OK;
        while ((rc = stmt.step()) == SQLITE_ROW) {
            DraftRow row;
            row.key = stmt.columnText(0);
            if (!stmt.columnIsNull(1))
                row.patientId = stmt.columnInt64(1);
            row.baseStamp = stmt.columnText(2);
            row.therapist = stmt.columnText(3);
            row.page = int(stmt.columnInt64(4));
            row.savedAt = stmt.columnText(6);
            // Example: a draft with base stamp "…T10:00:00.000" whose row now has created_at
            // "…T10:05:00.000" is marked changed; a missing row is always changed, an empty base
            // stamp checks only that the row exists, and a draft without a patient id is never
            // changed.
            if (row.patientId)
                row.rowChanged = stmt.columnIsNull(7)
                    || (!row.baseStamp.isEmpty() && stmt.columnText(8) != row.baseStamp);
            // The parse runs with exceptions off, so invalid JSON yields a discarded value that is
            // not an object; the catch covers throws from decryption or allocation. An unreadable
            // draft keeps dataJson empty but is still appended.
            try {
                // A text that does not decrypt comes back as stored (Base64): never a JSON object.
                const QString plain = EncryptionHelper::decryptStored(stmt.columnBytes(5));
                const QByteArray utf8 = plain.toUtf8();
                row.readable = nlohmann::json::parse(utf8.begin(), utf8.end(), nullptr, false).is_object();
                if (row.readable)
                    row.dataJson = plain;
            } catch (...) {
                row.readable = false;
            }
            rows.append(std::move(row));
        }
        if (rc != SQLITE_DONE)
            return Result::failure(db.lastError());
        // The edited rows live on the server: compared with it, not with the file's empty table.
        if (ServerStore *server = DatabaseHelper::instance()._server.get()) {
            QList<qint64> ids;
            for (const DraftRow &row : std::as_const(rows))
                if (row.patientId)
                    ids << *row.patientId;
            // Without the server the drafts are still offered: they are what was typed, and the
            // save that follows compares with the row again.
            const auto stamps = server->rowStamps(ids);
            for (DraftRow &row : rows) {
                if (!stamps.ok())
                    break;
                if (!row.patientId)
                    continue;
                const auto it = stamps.value.constFind(*row.patientId);
                row.rowChanged
                    = it == stamps.value.cend() || (!row.baseStamp.isEmpty() && *it != row.baseStamp);
            }
        }
        return Result::success(std::move(rows));
    });
}

// Returns 1 when a draft with `key` existed, 0 when none did; the patients table is not touched.
DbResult<int> DraftStore::removeSync(const QString &key)
{
    using Result = DbResult<int>;
    return onConnection<Result>([&](SqliteConnection &db) -> Result {
        SqliteStatement stmt = db.prepare("DELETE FROM drafts WHERE key = ?1");
        if (!stmt.isValid())
            return Result::failure(db.lastError());
        stmt.bind(1, key);
        if (stmt.step() != SQLITE_DONE)
            return Result::failure(db.lastError());
        return Result::success(db.changes());
    });
}

DbResult<std::optional<QString>> DraftStore::rowStampSync(qint64 id)
{
    using Result = DbResult<std::optional<QString>>;
    return onConnection<Result>([&](SqliteConnection &db) -> Result {
        DatabaseHelper &helper = DatabaseHelper::instance();
        // A configured address that is not a server's refuses here rather than falling back to the
        // local file, which would report rows as missing.
        if (!helper._backendError.isEmpty())
            return Result::failure(helper._backendError);
        if (ServerStore *server = helper._server.get()) {
            const auto stamps = server->rowStamps({ id });
            if (!stamps.ok())
                return Result::failure(stamps.error, stamps.status);
            const auto it = stamps.value.constFind(id);
            return Result::success(it == stamps.value.cend() ? std::nullopt : std::optional<QString>(*it));
        }
        SqliteStatement stmt = db.prepare("SELECT created_at FROM patients WHERE id = ?1");
        if (!stmt.isValid())
            return Result::failure(db.lastError());
        stmt.bind(1, id);
        const int rc = stmt.step();
        // No row gives nullopt with status Ok; any step result other than a row or done is an
        // SQLite failure.
        if (rc == SQLITE_DONE)
            return Result::success(std::nullopt);
        if (rc != SQLITE_ROW)
            return Result::failure(db.lastError());
        return Result::success(stmt.columnText(0));
    });
}

// The draft is moved into the task, so it lives until the worker runs; the write is queued behind
// the operations already on the helper's pool.
QFuture<DbResult<int>> DraftStore::write(DraftWrite draft)
{
    return QtConcurrent::run(
        &DatabaseHelper::instance()._pool, [draft = std::move(draft)] { return writeSync(draft); });
}

QFuture<DbResult<QList<DraftRow>>> DraftStore::list()
{
    return QtConcurrent::run(&DatabaseHelper::instance()._pool, [] { return listSync(); });
}

// `key` is captured by value because the caller's reference may be gone by the time the task runs.
QFuture<DbResult<int>> DraftStore::remove(const QString &key)
{
    return QtConcurrent::run(&DatabaseHelper::instance()._pool, [key] { return removeSync(key); });
}

QFuture<DbResult<std::optional<QString>>> DraftStore::rowStamp(qint64 id)
{
    return QtConcurrent::run(&DatabaseHelper::instance()._pool, [id] { return rowStampSync(id); });
}

} // namespace korvena
