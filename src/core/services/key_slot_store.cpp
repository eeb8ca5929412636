/*
 * Keeps key slot rows in one of two stores behind KeySlotStore: a local SQLite file (LocalSlots)
 * or a PostgreSQL server (ServerSlots), picked by the local and server factories at the end. Each
 * key_slots row holds a slot's kind, account details, Base64 salt, cost limits and key texts.
 * Methods read, write, list and remove rows, count accounts with access, and move a grant from
 * sealed_key to wrapped_key. Both stores also reach the patients table to list ids and rewrite
 * names. A failed prepare, step or query throws std::runtime_error with the connection's last
 * error, and callers group steps inside inTransaction.
 */
#include "core/services/key_slot_store.h"

#include "core/database/pg_connection.h"
#include "core/database/sqlite_connection.h"

#include <QDateTime>

#include <stdexcept>

namespace korvena {

namespace {

// Turns a connection error into std::runtime_error; being [[noreturn]] lets check and its callers
// go on without a return path after a failure.
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// Current UTC time as ISO text with milliseconds. It fills created_at when a row has none, and
// ORDER BY created_at then sorts such texts in time order.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Column order that both rowOf functions read by index, 0 for slot through 12 for created_at.
// Changing it means changing both rowOf functions and LocalSlots::read, which spells out the same
// list inline.
constexpr char kColumns[]
    = "slot, kind, account, email, display_name, salt, ops_limit, mem_limit, wrapped_key, "
      "public_key, wrapped_secret, sealed_key, created_at";

// Holds the SQLite connection by reference, so the connection must outlive this store.
class LocalSlots final : public KeySlotStore {
public:
    explicit LocalSlots(SqliteConnection &db)
        : _db(db)
    {
    }

    // If fn throws, commit is never reached and the exception leaves through here while tx is
    // destroyed.
    void inTransaction(const std::function<void()> &fn) override
    {
        SqliteTransaction tx(_db);
        check(tx.beginResult() == SQLITE_OK);
        fn();
        check(tx.commit() == SQLITE_OK);
    }

    // No row gives nullopt. Any step result other than a row or done throws.
    std::optional<KeySlot> read(const QString &slot) override
    {
        SqliteStatement stmt
            = _db.prepare("SELECT slot, kind, account, email, display_name, salt, ops_limit, "
                          "mem_limit, wrapped_key, public_key, "
                          "wrapped_secret, sealed_key, created_at FROM key_slots WHERE slot = ?1");
        check(stmt.isValid());
        stmt.bind(1, slot);
        const int rc = stmt.step();
        if (rc == SQLITE_DONE)
            return std::nullopt;
        check(rc == SQLITE_ROW);
        return rowOf(stmt);
    }

    // INSERT OR REPLACE swaps in the whole row on a conflict. bindText leaves empty texts unbound,
    // and SQLite reads an unbound parameter as NULL, so the IS NOT NULL tests in
    // accountsWithAccess, accounts and offerGrant treat an empty key text as absent.
    void write(const KeySlot &row) override
    {
        SqliteStatement stmt = _db.prepare("INSERT OR REPLACE INTO key_slots (slot, kind, account, email, "
                                           "display_name, salt, ops_limit, mem_limit, "
                                           "wrapped_key, public_key, wrapped_secret, sealed_key, created_at) "
                                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        check(stmt.isValid());
        const auto bindText = [&](int index, const QString &text) {
            if (!text.isEmpty())
                stmt.bind(index, text);
        };
        // Slot and kind are always bound, even when empty.
        stmt.bind(1, row.slot);
        stmt.bind(2, row.kind);
        bindText(3, row.account);
        bindText(4, row.email);
        bindText(5, row.displayName);
        // Salt is kept as Base64 text; rowOf decodes it back to bytes.
        stmt.bind(6, QString::fromLatin1(row.salt.toBase64()));
        stmt.bind(7, qint64(row.cost.opsLimit));
        stmt.bind(8, qint64(row.cost.memLimit));
        bindText(9, row.wrappedKey);
        bindText(10, row.publicKey);
        bindText(11, row.wrappedSecret);
        bindText(12, row.sealedKey);
        // An empty createdAt becomes now. A row read back keeps its stored time when written
        // again.
        stmt.bind(13, row.createdAt.isEmpty() ? nowText() : row.createdAt);
        check(stmt.step() == SQLITE_DONE);
    }

    void remove(const QString &slot) override
    {
        SqliteStatement stmt = _db.prepare("DELETE FROM key_slots WHERE slot = ?1");
        check(stmt.isValid());
        stmt.bind(1, slot);
        check(stmt.step() == SQLITE_DONE);
    }

    // SQLite's default comparison orders slots by bytes; ServerSlots::all asks for the same with
    // COLLATE "C".
    QList<KeySlot> all() override
    {
        const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM key_slots ORDER BY slot";
        SqliteStatement stmt = _db.prepare(sql.constData());
        check(stmt.isValid());
        QList<KeySlot> out;
        int rc = SQLITE_OK;
        while ((rc = stmt.step()) == SQLITE_ROW)
            out.append(rowOf(stmt));
        check(rc == SQLITE_DONE);
        return out;
    }

    // Counts account slots other than except that hold a wrapped key or a pending sealed grant.
    // Example: A wrapped, B sealed only, C neither, except = A, gives 1.
    qint64 accountsWithAccess(const QString &except) override
    {
        SqliteStatement stmt
            = _db.prepare("SELECT COUNT(*) FROM key_slots WHERE kind = 'account' AND "
                          "slot <> ?1 AND (wrapped_key IS NOT NULL OR sealed_key IS NOT NULL)");
        check(stmt.isValid());
        stmt.bind(1, except);
        check(stmt.step() == SQLITE_ROW);
        return stmt.columnInt64(0);
    }

    // The fourth column is a boolean expression, which SQLite returns as 1 or 0; nonzero marks an
    // account that has access or a pending grant.
    QList<KeyVault::Account> accounts() override
    {
        QList<KeyVault::Account> out;
        SqliteStatement stmt = _db.prepare(
            "SELECT account, email, display_name, wrapped_key IS NOT NULL OR sealed_key IS NOT NULL "
            "FROM key_slots WHERE kind = 'account' ORDER BY created_at, email");
        check(stmt.isValid());
        int rc = SQLITE_OK;
        while ((rc = stmt.step()) == SQLITE_ROW)
            out.append(
                { stmt.columnText(0), stmt.columnText(1), stmt.columnText(2), stmt.columnInt64(3) != 0 });
        check(rc == SQLITE_DONE);
        return out;
    }

    // Sets sealed_key only on a slot without a wrapped key. If no row matches, the step still ends
    // in done, so nothing is reported.
    void offerGrant(const QString &slot, const QString &sealed) override
    {
        SqliteStatement stmt
            = _db.prepare("UPDATE key_slots SET sealed_key = ?1 WHERE slot = ?2 AND wrapped_key IS NULL");
        check(stmt.isValid());
        stmt.bind(1, sealed);
        stmt.bind(2, slot);
        check(stmt.step() == SQLITE_DONE);
    }

    // Takes the grant only while sealed_key still equals the sealed text the caller holds. A grant
    // replaced or withdrawn in between matches no row and leaves it unchanged, without error.
    void takeGrant(const QString &slot, const QString &wrapped, const QString &sealed) override
    {
        SqliteStatement stmt = _db.prepare("UPDATE key_slots SET wrapped_key = ?1, sealed_key = NULL "
                                           "WHERE slot = ?2 AND sealed_key = ?3");
        check(stmt.isValid());
        stmt.bind(1, wrapped);
        stmt.bind(2, slot);
        stmt.bind(3, sealed);
        check(stmt.step() == SQLITE_DONE);
    }

    // Removes both the wrapped key and any pending grant, leaving the slot with no access.
    void clearAccess(const QString &slot) override
    {
        SqliteStatement stmt
            = _db.prepare("UPDATE key_slots SET wrapped_key = NULL, sealed_key = NULL WHERE slot = ?1");
        check(stmt.isValid());
        stmt.bind(1, slot);
        check(stmt.step() == SQLITE_DONE);
    }

    QList<qint64> patientIds() override
    {
        QList<qint64> ids;
        SqliteStatement stmt = _db.prepare("SELECT id FROM patients");
        check(stmt.isValid());
        int rc = SQLITE_OK;
        while ((rc = stmt.step()) == SQLITE_ROW)
            ids.append(stmt.columnInt64(0));
        check(rc == SQLITE_DONE);
        return ids;
    }

    // The select stays open while update runs on the same connection. update.reset() lets the
    // prepared update run again for each row, and each name is passed through convert before it is
    // stored.
    void rewriteNames(const std::function<QString(const QString &)> &convert) override
    {
        SqliteStatement select = _db.prepare("SELECT id, name FROM patients");
        SqliteStatement update = _db.prepare("UPDATE patients SET name = ?1 WHERE id = ?2");
        check(select.isValid() && update.isValid());
        int rc = SQLITE_OK;
        while ((rc = select.step()) == SQLITE_ROW) {
            update.reset();
            update.bind(1, convert(select.columnText(1)));
            update.bind(2, select.columnInt64(0));
            check(update.step() == SQLITE_DONE);
        }
        check(rc == SQLITE_DONE);
    }

private:
    void check(bool ok)
    {
        if (!ok)
            fail(_db.lastError());
    }

    // Reads by the positions of kColumns. Cost splits into an unsigned operations limit and a
    // size_t memory limit.
    static KeySlot rowOf(SqliteStatement &stmt)
    {
        KeySlot row;
        row.slot = stmt.columnText(0);
        row.kind = stmt.columnText(1);
        row.account = stmt.columnText(2);
        row.email = stmt.columnText(3);
        row.displayName = stmt.columnText(4);
        row.salt = QByteArray::fromBase64(stmt.columnText(5).toLatin1());
        row.cost = { static_cast<unsigned long long>(stmt.columnInt64(6)), std::size_t(stmt.columnInt64(7)) };
        row.wrappedKey = stmt.columnText(8);
        row.publicKey = stmt.columnText(9);
        row.wrappedSecret = stmt.columnText(10);
        row.sealedKey = stmt.columnText(11);
        row.createdAt = stmt.columnText(12);
        return row;
    }

    SqliteConnection &_db;
};

// The slot transactions of every computer take this lock first: they run one after the other, as
// BEGIN IMMEDIATE makes them in the local file (two first sign-ins must not both make a recovery slot).
constexpr char kSlotLock[] = "SELECT pg_advisory_xact_lock(7462319806)";

// Same contract on PostgreSQL with $n parameters. Key texts are stored as bytes through
// bytesOrNull and read back as Latin-1 through textOf.
class ServerSlots final : public KeySlotStore {
public:
    explicit ServerSlots(PgConnection &db)
        : _db(db)
    {
    }

    // The lock is taken right after BEGIN and before fn. pg_advisory_xact_lock is held until the
    // transaction ends, so a second computer's slot transaction waits at this point.
    void inTransaction(const std::function<void()> &fn) override
    {
        PgTransaction tx(_db);
        check(tx.began());
        run(kSlotLock, {});
        fn();
        check(tx.commit());
    }

    std::optional<KeySlot> read(const QString &slot) override
    {
        const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM key_slots WHERE slot = $1";
        const PgResult result = run(sql.constData(), { slot });
        if (result.rows() == 0)
            return std::nullopt;
        return rowOf(result, 0);
    }

    // The ON CONFLICT (slot) upsert overwrites every column, giving the same result as the local
    // INSERT OR REPLACE. Empty optional texts go in as NULL.
    void write(const KeySlot &row) override
    {
        run("INSERT INTO key_slots (slot, kind, account, email, display_name, salt, ops_limit, mem_limit, "
            "wrapped_key, public_key, wrapped_secret, sealed_key, created_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13) "
            "ON CONFLICT (slot) DO UPDATE SET kind = EXCLUDED.kind, account = EXCLUDED.account, "
            "email = EXCLUDED.email, display_name = EXCLUDED.display_name, salt = EXCLUDED.salt, "
            "ops_limit = EXCLUDED.ops_limit, mem_limit = EXCLUDED.mem_limit, "
            "wrapped_key = EXCLUDED.wrapped_key, public_key = EXCLUDED.public_key, "
            "wrapped_secret = EXCLUDED.wrapped_secret, sealed_key = EXCLUDED.sealed_key, "
            "created_at = EXCLUDED.created_at",
            { row.slot, row.kind, textOrNull(row.account), textOrNull(row.email), textOrNull(row.displayName),
                PgParam::bytes(row.salt.toBase64()), qint64(row.cost.opsLimit), qint64(row.cost.memLimit),
                bytesOrNull(row.wrappedKey), bytesOrNull(row.publicKey), bytesOrNull(row.wrappedSecret),
                bytesOrNull(row.sealedKey), row.createdAt.isEmpty() ? nowText() : row.createdAt });
    }

    // No match is not an error.
    void remove(const QString &slot) override { run("DELETE FROM key_slots WHERE slot = $1", { slot }); }

    // COLLATE "C" sorts by bytes whatever the database locale, matching the local order.
    QList<KeySlot> all() override
    {
        const QByteArray sql
            = QByteArray("SELECT ") + kColumns + " FROM key_slots ORDER BY slot COLLATE \"C\"";
        const PgResult result = run(sql.constData(), {});
        QList<KeySlot> out;
        for (int i = 0; i < result.rows(); ++i)
            out.append(rowOf(result, i));
        return out;
    }

    // COUNT(*) always returns one row, read at row 0, column 0.
    qint64 accountsWithAccess(const QString &except) override
    {
        const PgResult result = run("SELECT COUNT(*) FROM key_slots WHERE kind = 'account' AND slot <> $1 "
                                    "AND (wrapped_key IS NOT NULL OR sealed_key IS NOT NULL)",
            { except });
        return result.int64(0, 0);
    }

    // In PostgreSQL's text form a boolean true reads "t".
    QList<KeyVault::Account> accounts() override
    {
        // Byte order, as the local file sorts.
        const PgResult result = run(
            "SELECT account, email, display_name, wrapped_key IS NOT NULL OR sealed_key IS NOT NULL "
            "FROM key_slots WHERE kind = 'account' ORDER BY created_at COLLATE \"C\", email COLLATE \"C\"",
            {});
        QList<KeyVault::Account> out;
        for (int i = 0; i < result.rows(); ++i)
            out.append({ result.text(i, 0), result.text(i, 1), result.text(i, 2),
                result.bytes(i, 3) == QByteArrayView("t") });
        return out;
    }

    // Same guard as the local offerGrant: a slot with a wrapped key is left alone.
    void offerGrant(const QString &slot, const QString &sealed) override
    {
        run("UPDATE key_slots SET sealed_key = $1 WHERE slot = $2 AND wrapped_key IS NULL",
            { bytesOrNull(sealed), slot });
    }

    // Compare-and-swap on sealed_key, as in the local store; a stale sealed text updates nothing.
    void takeGrant(const QString &slot, const QString &wrapped, const QString &sealed) override
    {
        run("UPDATE key_slots SET wrapped_key = $1, sealed_key = NULL WHERE slot = $2 AND sealed_key = $3",
            { bytesOrNull(wrapped), slot, bytesOrNull(sealed) });
    }

    void clearAccess(const QString &slot) override
    {
        run("UPDATE key_slots SET wrapped_key = NULL, sealed_key = NULL WHERE slot = $1", { slot });
    }

    QList<qint64> patientIds() override
    {
        const PgResult result = run("SELECT id FROM patients", {});
        QList<qint64> ids;
        ids.reserve(result.rows());
        for (int i = 0; i < result.rows(); ++i)
            ids.append(result.int64(i, 0));
        return ids;
    }

    // Reads every row into one result first, then updates each by id, raising its version by one.
    void rewriteNames(const std::function<QString(const QString &)> &convert) override
    {
        // Locked until the caller's transaction ends: a save from another computer waits for it.
        const PgResult rows = run("SELECT id, name FROM patients ORDER BY id FOR UPDATE", {});
        for (int i = 0; i < rows.rows(); ++i)
            run("UPDATE patients SET name = $1, version = version + 1 WHERE id = $2",
                { convert(rows.text(i, 1)), rows.int64(i, 0) });
    }

private:
    void check(bool ok)
    {
        if (!ok)
            fail(_db.lastError());
    }

    // Runs the statement and throws on a failed result, so callers only ever see a successful
    // PgResult.
    PgResult run(const char *sql, std::initializer_list<PgParam> params)
    {
        PgResult result = _db.exec(sql, params);
        check(result.ok());
        return result;
    }

    // An empty text goes in as SQL NULL, as an unbound parameter does locally.
    static PgParam textOrNull(const QString &text)
    {
        return text.isEmpty() ? PgParam::null() : PgParam(text);
    }
    // The bytes the local file holds, so that a copied slot reads the same on either.
    static PgParam bytesOrNull(const QString &text)
    {
        return text.isEmpty() ? PgParam::null() : PgParam::bytes(text.toLatin1());
    }
    // A NULL column reads as an empty QString. A missing key is then empty on both stores, and
    // write turns it back into NULL.
    static QString textOf(const PgResult &result, int row, int column)
    {
        return result.isNull(row, column) ? QString() : QString::fromLatin1(result.bytea(row, column));
    }

    // Salt arrives as Base64 bytes and is decoded here; key columns go through textOf.
    static KeySlot rowOf(const PgResult &result, int i)
    {
        KeySlot row;
        row.slot = result.text(i, 0);
        row.kind = result.text(i, 1);
        row.account = result.text(i, 2);
        row.email = result.text(i, 3);
        row.displayName = result.text(i, 4);
        row.salt = QByteArray::fromBase64(result.bytea(i, 5));
        row.cost = { static_cast<unsigned long long>(result.int64(i, 6)), std::size_t(result.int64(i, 7)) };
        row.wrappedKey = textOf(result, i, 8);
        row.publicKey = textOf(result, i, 9);
        row.wrappedSecret = textOf(result, i, 10);
        row.sealedKey = textOf(result, i, 11);
        row.createdAt = result.text(i, 12);
        return row;
    }

    PgConnection &_db;
};

} // namespace

// The returned store keeps a reference to db, which must outlive it.
std::unique_ptr<KeySlotStore> KeySlotStore::local(SqliteConnection &db)
{
    return std::make_unique<LocalSlots>(db);
}

// The returned store keeps a reference to db, which must outlive it.
std::unique_ptr<KeySlotStore> KeySlotStore::server(PgConnection &db)
{
    return std::make_unique<ServerSlots>(db);
}

} // namespace korvena
