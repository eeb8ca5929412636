/*
 * Copies the local SQLite diagnosis file into an empty PostgreSQL database and proves the copy
 * before keeping it. readLocal opens the file read-only, checks its schema version and integrity,
 * and reads the patients and key_slots tables into memory inside one read transaction. Every
 * problem at that stage is a refusal, because the server has not been touched. migrateTo then
 * checks that the server database belongs to this program or is blank, and prepares its schema.
 * Inside one locked transaction it confirms both tables are empty, inserts the rows in batches,
 * moves the id sequence past the highest local id, and reads every row back through a cursor,
 * committing only if all bytes match. runMigrateTo turns the outcome into console text and an exit
 * status.
 */
#include "core/migrate/migrate_to.h"

#include "core/backup/backup_service.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/pg_connection.h"
#include "core/database/server_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <ostream>
#include <variant>

namespace korvena::migrate {

namespace {

// One value as stored: SQLite's bytes (integers in decimal, as both servers print them) or NULL.
struct Cell {
    // A default Cell is NULL with empty bytes. Only non-NULL columns are filled in, so two NULLs
    // compare equal through the defaulted == and a NULL never equals an empty string.
    bool null = true;
    QByteArray bytes;
    bool operator==(const Cell &) const = default;
};
using Row = std::vector<Cell>;

// A table copied column for column. `bytea` marks the BLOB columns of the local file. The columns
// the local file does not have get `extraValues` on the server, and must read back as `extraCells`.
struct Table {
    const char *name;
    std::vector<const char *> columns;
    // Holds one flag per entry of columns, in the same order. A BLOB column is read with
    // sqlite3_column_blob, sent through PgParam::bytes and read back as bytea; every other column
    // travels as text.
    std::vector<bool> bytea;
    // localOrder and serverOrder must sort rows identically, because verifyRows pairs the n-th
    // server row with the n-th local row.
    const char *localOrder;
    const char *serverOrder;
    // extraColumns and extraValues are spliced verbatim into SQL, so when not empty each starts
    // with a comma. extraCells holds one expected text per extra column, in the same order.
    const char *extraColumns = "";
    const char *extraValues = "";
    std::vector<const char *> extraCells = {};
};

// A fresh server row starts at version 1 and has no therapist: nobody has saved it on the server yet.
const Table kPatients { "patients", { "id", "name", "data_json", "created_at" },
    { false, false, false, false }, "id", "id", ", version, saved_by", ", 1, ''", { "1", "" } };
// The slot names are compared byte for byte on both sides, whatever the server's collation.
const Table kKeySlots { "key_slots",
    { "slot", "kind", "account", "email", "display_name", "salt", "ops_limit", "mem_limit", "wrapped_key",
        "public_key", "wrapped_secret", "sealed_key", "created_at" },
    { false, false, false, false, false, true, false, false, true, true, true, true, false }, "slot",
    "slot COLLATE \"C\"" };

// Statements stay far below libpq's 65535 parameters and a few megabytes each.
constexpr int kInsertBatch = 400;
// Sets how many rows each FETCH asks the verification cursor for, which only bounds the rows held
// per round trip.
constexpr int kFetchBatch = 1000;

// Deleter for LocalDb. sqlite3_close_v2 accepts a null handle, and sqlite3_open_v2 can return a
// handle even when it fails, so readLocal takes ownership before checking the result.
struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using LocalDb = std::unique_ptr<sqlite3, SqliteCloser>;

// Holds everything readLocal takes from the file: the rows of both tables in local order, kept in
// memory for insertRows and verifyRows after the file is closed.
struct LocalCopy {
    std::vector<Row> patients;
    std::vector<Row> keySlots;
    // The highest id ever handed out locally (deleted rows included): the server continues after it.
    qint64 lastId = 0;
};

// A refusal means nothing was written to the server; runMigrateTo maps it to exit status 2.
Outcome refused(QString error)
{
    return { Status::Refused, std::move(error) };
}

// A failure arises while connecting to or working on the server; runMigrateTo maps it to exit
// status 1.
Outcome failed(QString error)
{
    return { Status::Failed, std::move(error) };
}

// Prefers the connection's own message and falls back to the generic text for the code when no
// handle exists. The numeric code is appended, giving text of the form "message (kod 14)".
QString sqliteMessage(sqlite3 *db, int rc)
{
    return QStringLiteral("%1 (kod %2)")
        .arg(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)))
        .arg(rc);
}

// Joins the names with ", ", e.g. "id, name, data_json, created_at" for patients. The same list
// names the columns in SELECT, INSERT and the cursor, so parameter and result positions line up
// with Table::columns.
QString columnList(const Table &table)
{
    QString list;
    for (const char *column : table.columns)
        list += (list.isEmpty() ? "" : ", ") + QLatin1String(column);
    return list;
}

std::optional<std::vector<Row>> readLocalTable(sqlite3 *db, const Table &table, QString *error)
{
    const QByteArray sql
        = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
              .arg(columnList(table), QLatin1String(table.name), QLatin1String(table.localOrder))
              .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    // The statement is finalized on every return path, including a failed prepare where stmt stays
    // null.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owned(stmt, &sqlite3_finalize);
    if (rc != SQLITE_OK) {
        *error = sqliteMessage(db, rc);
        return std::nullopt;
    }
    std::vector<Row> rows;
    const int width = int(table.columns.size());
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row(width);
        for (int c = 0; c < width; ++c) {
            // A NULL column keeps the default Cell, so a NULL and an empty text stay distinct.
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                continue;
            const bool blob = table.bytea[c];
            // Text columns come back as SQLite's text form, in which integers are written in
            // decimal, the same form PostgreSQL prints. This lets verifyRows compare byte for
            // byte.
            const char *data = blob ? static_cast<const char *>(sqlite3_column_blob(stmt, c))
                                    : reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            // sqlite3_column_bytes is called after the text or blob call, so the length matches
            // the converted form that data points at.
            row[c] = { false, QByteArray(data, sqlite3_column_bytes(stmt, c)) };
        }
        rows.push_back(std::move(row));
    }
    // The loop stops on any code other than ROW. Only DONE means every row was read; anything else
    // discards the partial rows.
    if (rc != SQLITE_DONE) {
        *error = sqliteMessage(db, rc);
        return std::nullopt;
    }
    return rows;
}

// Reads the first column of the first row. A query that returns no row yields 0 with *rc set to
// SQLITE_OK. On failure it returns nothing and leaves SQLite's code in *rc for the message.
std::optional<qint64> localScalar(sqlite3 *db, const char *sql, int *rc)
{
    sqlite3_stmt *stmt = nullptr;
    *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owned(stmt, &sqlite3_finalize);
    if (*rc != SQLITE_OK)
        return std::nullopt;
    *rc = sqlite3_step(stmt);
    if (*rc == SQLITE_DONE) {
        *rc = SQLITE_OK;
        return 0;
    }
    if (*rc != SQLITE_ROW)
        return std::nullopt;
    *rc = SQLITE_OK;
    return sqlite3_column_int64(stmt, 0);
}

// The whole local file in one read transaction (a program using it meanwhile changes nothing of
// what is copied). Every failure here is a refusal: the server has not been touched yet.
std::variant<LocalCopy, Outcome> readLocal(const QString &dataDirectory)
{
    const QString path = QDir(dataDirectory).filePath(DatabaseHelper::fileName());
    const QString shown = QDir::toNativeSeparators(path);
    // A missing file is refused by name rather than through SQLite's open error.
    if (!QFileInfo(path).isFile())
        return refused(QStringLiteral("brak bazy diagnoz w %1").arg(shown));
    if (backup::restorePending(dataDirectory))
        return refused(QStringLiteral("w folderze %1 czeka niedokończone przywracanie kopii; uruchom raz "
                                      "program, aby je dokończyć, i spróbuj ponownie")
                           .arg(QDir::toNativeSeparators(dataDirectory)));
    // Every damaged refusal names the file, says it was left unchanged, and puts SQLite's detail
    // in parentheses.
    const auto damaged = [&](const QString &detail) {
        return refused(
            QStringLiteral("plik bazy danych %1 jest uszkodzony lub nie jest bazą danych programu; "
                           "nie został zmieniony (%2)")
                .arg(shown, detail));
    };

    sqlite3 *handle = nullptr;
    // The file is opened read-only, so nothing in this command can write to it.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    LocalDb db(handle);
    if (rc != SQLITE_OK)
        return damaged(sqliteMessage(db.get(), rc));
    // Extended result codes make the reported numbers more specific. The busy timeout waits up to
    // 5 seconds for another connection's lock instead of failing at once.
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), 5000);

    // user_version 0 is treated as a file without the diagnosis tables. Only exactly
    // DatabaseHelper::schemaVersion can be copied: older files must be upgraded by the program
    // first, and newer ones need a newer program.
    const auto version = localScalar(db.get(), "PRAGMA user_version", &rc);
    if (!version)
        return damaged(sqliteMessage(db.get(), rc));
    if (*version == 0)
        return damaged(QStringLiteral("brak tabel diagnoz"));
    if (*version < DatabaseHelper::schemaVersion)
        return refused(QStringLiteral("plik bazy danych %1 ma starszy układ (wersja %2); otwórz go raz w "
                                      "tej wersji programu (bez serwera), aby go uaktualnić, i spróbuj "
                                      "ponownie; nie został zmieniony")
                           .arg(shown)
                           .arg(*version));
    if (*version > DatabaseHelper::schemaVersion)
        return refused(QStringLiteral("plik bazy danych %1 pochodzi z nowszej wersji programu (wersja %2); "
                                      "zaktualizuj program; plik nie został zmieniony")
                           .arg(shown)
                           .arg(*version));

    // BEGIN starts a deferred transaction whose first read takes the shared lock. From then on the
    // integrity check, both table reads and the id queries all see one state of the file.
    if ((rc = sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return damaged(sqliteMessage(db.get(), rc));
    {
        sqlite3_stmt *stmt = nullptr;
        // quick_check returns the single row "ok" when it finds nothing wrong. Otherwise the first
        // row it returns becomes the detail of the refusal.
        rc = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &stmt, nullptr);
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owned(stmt, &sqlite3_finalize);
        if (rc != SQLITE_OK || (rc = sqlite3_step(stmt)) != SQLITE_ROW)
            return damaged(sqliteMessage(db.get(), rc));
        const QString verdict
            = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (verdict != QLatin1String("ok"))
            return damaged(verdict);
    }

    LocalCopy copy;
    QString error;
    auto patients = readLocalTable(db.get(), kPatients, &error);
    if (!patients)
        return damaged(error);
    auto keySlots = readLocalTable(db.get(), kKeySlots, &error);
    if (!keySlots)
        return damaged(error);
    copy.patients = std::move(*patients);
    copy.keySlots = std::move(*keySlots);

    // Gives the highest id still present, or 0 for an empty table thanks to coalesce.
    const auto highest = localScalar(db.get(), "SELECT coalesce(max(id), 0) FROM patients", &rc);
    if (!highest)
        return damaged(sqliteMessage(db.get(), rc));
    copy.lastId = *highest;
    // AUTOINCREMENT remembers ids of deleted rows too; a fresh file may not have the table yet.
    const auto handedOut
        = localScalar(db.get(), "SELECT seq FROM sqlite_sequence WHERE name = 'patients'", &rc);
    // If sqlite_sequence is missing, the query fails, handedOut stays empty, and lastId keeps the
    // highest present id. Example: rows 6 and 7 were deleted, so max(id) is 5 and seq is 7, giving
    // lastId 7.
    if (handedOut)
        copy.lastId = std::max(copy.lastId, *handedOut);
    // This transaction only read, so COMMIT just releases the shared lock and its result is not
    // checked; the data is already in memory.
    sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
    return copy;
}

// Non-NULL text cells become plain text parameters carrying SQLite's bytes. BLOB cells go through
// PgParam::bytes, matching the bytea read in verifyRows.
PgParam serverParam(const Cell &cell, bool bytea)
{
    if (cell.null)
        return PgParam::null();
    if (bytea)
        return PgParam::bytes(cell.bytes);
    PgParam param;
    param.value = cell.bytes;
    param.isNull = false;
    return param;
}

// Returns an empty string on success, or the server's last error for the first batch that fails.
// It runs inside migrateTo's transaction, so earlier batches are kept only if that transaction
// commits.
QString insertRows(PgConnection &server, const Table &table, const std::vector<Row> &rows)
{
    const int width = int(table.columns.size());
    const QString head
        = QStringLiteral("INSERT INTO %1 (%2%3) VALUES ")
              .arg(QLatin1String(table.name), columnList(table), QLatin1String(table.extraColumns));
    // Each statement holds up to kInsertBatch rows. For example, 900 rows become statements of
    // 400, 400 and 100 rows. For key_slots' 13 columns a full batch carries 5200 parameters.
    for (size_t first = 0; first < rows.size(); first += kInsertBatch) {
        const size_t end = std::min(rows.size(), first + kInsertBatch);
        QString sql = head;
        std::vector<PgParam> params;
        params.reserve((end - first) * width);
        for (size_t r = first; r < end; ++r) {
            sql += r == first ? QStringLiteral("(") : QStringLiteral(", (");
            for (int c = 0; c < width; ++c) {
                params.push_back(serverParam(rows[r][c], table.bytea[c]));
                // Placeholders are numbered by the running parameter count, so within a batch the
                // second patients row gets $5 to $8.
                sql += (c ? QStringLiteral(", $") : QStringLiteral("$")) + QString::number(params.size());
            }
            // The literal server-only values close each tuple, so a patients row reads ($1, $2,
            // $3, $4, 1, '').
            sql += QLatin1String(table.extraValues) + QLatin1Char(')');
        }
        if (!server.exec(sql.toUtf8().constData(), params).ok())
            return server.lastError();
    }
    return {};
}

// Names a row by its table and first column, the key both tables sort on, e.g. "patients 42".
QString rowName(const Table &table, const Row &row)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(table.name), QString::fromUtf8(row[0].bytes));
}

// Reads the table back through a cursor in the local order and compares every column byte for byte.
QString verifyRows(PgConnection &server, const Table &table, const std::vector<Row> &rows)
{
    // The extra columns are selected after the copied ones, so result columns 0 to width-1 match
    // Table::columns and the extra cells start at index width.
    const QByteArray declare
        = QStringLiteral("DECLARE korvena_check NO SCROLL CURSOR FOR SELECT %1%2 FROM %3 "
                         "ORDER BY %4")
              .arg(columnList(table), QLatin1String(table.extraColumns), QLatin1String(table.name),
                  QLatin1String(table.serverOrder))
              .toUtf8();
    // A cursor declared without WITH HOLD exists only inside a transaction. verifyRows therefore
    // relies on migrateTo's open transaction, which also makes the uncommitted inserts visible to
    // it.
    if (!server.exec(declare.constData()).ok())
        return server.lastError();
    const QByteArray fetch = "FETCH " + QByteArray::number(kFetchBatch) + " FROM korvena_check";
    const int width = int(table.columns.size());
    size_t next = 0;
    for (;;) {
        PgResult batch = server.exec(fetch.constData());
        if (!batch.ok())
            return server.lastError();
        // Only an empty batch ends the loop. A batch shorter than kFetchBatch is followed by one
        // more FETCH that returns no rows.
        if (batch.rows() == 0)
            break;
        for (int r = 0; r < batch.rows(); ++r, ++next) {
            if (next >= rows.size())
                return QStringLiteral("na serwerze jest więcej wierszy w %1 niż w pliku lokalnym")
                    .arg(QLatin1String(table.name));
            const Row &local = rows[next];
            for (int c = 0; c < width; ++c) {
                Cell stored;
                if (!batch.isNull(r, c))
                    stored = { false, table.bytea[c] ? batch.bytea(r, c) : batch.bytes(r, c).toByteArray() };
                if (stored != local[c])
                    return QStringLiteral("wiersz %1 odczytany z serwera różni się od lokalnego (kolumna %2)")
                        .arg(rowName(table, local), QLatin1String(table.columns[c]));
            }
            // Each extra column must be non-NULL and equal to its expected text, e.g. version "1"
            // and an empty saved_by for patients.
            for (size_t e = 0; e < table.extraCells.size(); ++e) {
                if (batch.isNull(r, width + int(e))
                    || batch.bytes(r, width + int(e)) != QByteArrayView(table.extraCells[e]))
                    return QStringLiteral("wiersz %1 na serwerze ma nieoczekiwane wartości")
                        .arg(rowName(table, local));
            }
        }
    }
    // Having fewer rows on the server than locally is caught only after the cursor runs dry.
    if (next != rows.size())
        return QStringLiteral("na serwerze jest %1 wierszy w %2 zamiast %3")
            .arg(next)
            .arg(QLatin1String(table.name))
            .arg(rows.size());
    // Closing the cursor lets the second verifyRows call declare the same cursor name again in the
    // same transaction.
    if (!server.exec("CLOSE korvena_check").ok())
        return server.lastError();
    return {};
}

} // namespace

Outcome migrateTo(const QString &dataDirectory, const QString &url)
{
    if (!isServerUrl(url))
        return refused(QStringLiteral("adres serwera musi zaczynać się od postgresql://"));
    // The local file is read first, so a refusal there happens before any connection is opened.
    auto local = readLocal(dataDirectory);
    if (auto *outcome = std::get_if<Outcome>(&local))
        return *outcome;
    const LocalCopy &copy = std::get<LocalCopy>(local);
    const QString where = describeServer(url);

    PgConnection server;
    if (QString error = server.connect(url); !error.isEmpty())
        return failed(error);
    // A database of another program, or of a newer version of this one, is not ours to fill.
    PgResult present = server.exec(
        "SELECT to_regclass('korvena_schema') IS NOT NULL, to_regclass('patients') IS NOT NULL");
    if (!present.ok())
        return failed(server.lastError());
    // to_regclass yields NULL for a missing table, so each column is "t" or "f". A patients table
    // without korvena_schema belongs to something else and is refused; neither table means a blank
    // database.
    const bool ours = present.bytes(0, 0) == QByteArrayView("t");
    if (!ours && present.bytes(0, 1) == QByteArrayView("t"))
        return refused(QStringLiteral("baza danych na serwerze %1 ma już tabelę patients, ale nie jest bazą "
                                      "programu; nic nie zostało zapisane")
                           .arg(where));
    if (ours) {
        PgResult version = server.exec("SELECT max(version) FROM korvena_schema");
        if (!version.ok())
            return failed(server.lastError());
        // A NULL max means korvena_schema has no rows. Only a version above
        // ServerStore::schemaVersion is refused.
        if (!version.isNull(0, 0) && version.int64(0, 0) > ServerStore::schemaVersion)
            return refused(QStringLiteral("baza danych na serwerze %1 pochodzi z nowszej wersji programu; "
                                          "nic nie zostało zapisane")
                               .arg(where));
    }
    // Preparing the schema runs before the copy transaction below begins, so it is outside that
    // transaction.
    if (QString error = ServerStore::prepareSchema(server); !error.isEmpty())
        return failed(
            QStringLiteral("nie można przygotować bazy danych na serwerze %1: %2").arg(where, error));

    const auto serverFailure = [&](const QString &error) {
        return failed(QStringLiteral("kopiowanie na serwer %1 nie powiodło się, nic nie zostało zapisane: %2")
                          .arg(where, error));
    };
    // SHARE ROW EXCLUSIVE conflicts with itself and with row changes from other sessions. No one
    // else can therefore write to either table between the emptiness check and the commit; the
    // lock lasts until the transaction ends.
    PgTransaction tx(server);
    // Nobody saves on the server between the check that it is empty and the end of the copy.
    if (!tx.began() || !server.exec("LOCK TABLE patients, key_slots IN SHARE ROW EXCLUSIVE MODE").ok())
        return serverFailure(server.lastError());
    PgResult held = server.exec("SELECT (SELECT count(*) FROM patients), (SELECT count(*) FROM key_slots)");
    if (!held.ok())
        return serverFailure(server.lastError());
    // A non-empty target is a refusal because nothing has been written yet; the transaction is
    // returned from without being committed.
    if (held.int64(0, 0) > 0 || held.int64(0, 1) > 0)
        return refused(
            QStringLiteral("baza danych na serwerze %1 nie jest pusta (diagnoz: %2, kluczy dostępu: "
                           "%3); przenieść można tylko do pustej bazy; nic nie zostało zapisane")
                .arg(where)
                .arg(held.int64(0, 0))
                .arg(held.int64(0, 1)));

    // The rows are inserted with their explicit ids, which does not advance the serial sequence;
    // this is why setval is needed below.
    if (QString error = insertRows(server, kPatients, copy.patients); !error.isEmpty())
        return serverFailure(error);
    if (QString error = insertRows(server, kKeySlots, copy.keySlots); !error.isEmpty())
        return serverFailure(error);
    // Ids are never handed out twice: the server's next id follows the highest the file ever gave.
    const bool any = copy.lastId > 0;
    // With is_called true, the next id is lastId + 1, so lastId 7 gives next id 8. With no id ever
    // handed out, setval(seq, 1, false) makes the next id 1.
    if (!server
             .exec("SELECT setval(pg_get_serial_sequence('patients', 'id'), $1, $2)",
                 { PgParam(any ? copy.lastId : qint64(1)), PgParam(any ? "true" : "false") })
             .ok())
        return serverFailure(server.lastError());

    // Verification reads the uncommitted inserts in the same transaction, and any mismatch returns
    // before the commit.
    if (QString error = verifyRows(server, kPatients, copy.patients); !error.isEmpty())
        return serverFailure(error);
    if (QString error = verifyRows(server, kKeySlots, copy.keySlots); !error.isEmpty())
        return serverFailure(error);
    if (!tx.commit())
        return serverFailure(server.lastError());
    // The two counts are the numbers of local rows copied, which verifyRows has just confirmed on
    // the server.
    return { Status::Done, {}, int(copy.patients.size()), int(copy.keySlots.size()) };
}

int runMigrateTo(const std::vector<std::string> &args, std::istream &, std::ostream &out, std::ostream &err)
{
    // Exactly one argument is required: not an option, and accepted by isServerUrl. Anything else
    // prints the usage and returns 2.
    if (args.size() != 1 || args.front().starts_with('-')
        || !isServerUrl(QString::fromStdString(args.front()))) {
        err << "Użycie: " << migrateToUsage << '\n';
        return 2;
    }
    const QString url = QString::fromStdString(args.front());
    const Outcome outcome = migrateTo(AppConfig::dataDirectory(), url);
    if (!outcome.ok()) {
        err << "korvena migrate-to: " << outcome.error.toStdString() << '\n';
        // A refusal maps to 2, the same status as wrong usage, since nothing was written; a
        // failure maps to 1.
        return outcome.status == Status::Refused ? 2 : 1;
    }
    out << "Skopiowano na serwer " << describeServer(url).toStdString()
        << " i sprawdzono wiersz po wierszu.\n";
    out << "Diagnoz: " << outcome.diagnoses << '\n';
    out << "Kluczy dostępu: " << outcome.keySlots << '\n';
    out << "Plik lokalny nie został zmieniony.\n";
    return 0;
}

} // namespace korvena::migrate
