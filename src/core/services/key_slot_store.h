#pragma once

#include "core/services/key_vault.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvena {

class PgConnection;
class SqliteConnection;

// One row of key_slots. The salt is raw bytes here; it, the wraps, keys and grants are stored as base 64
// text, in the local file's BLOB columns and byte for byte the same in the server's bytea ones (so a
// copied table reads the same).
struct KeySlot {
    QString slot;
    QString kind;
    QString account;
    QString email;
    QString displayName;
    QByteArray salt;
    KeyVault::Cost cost {};
    QString wrappedKey;
    QString publicKey;
    QString wrappedSecret;
    QString sealedKey;
    QString createdAt;
};

// The key_slots table (and what the vault reads or rewrites of patients) wherever the rows live:
// the local file or the PostgreSQL server. Every call throws std::runtime_error with the database's
// error text when it fails. Not thread-safe: used under the connection's lock.
class KeySlotStore {
public:
    virtual ~KeySlotStore() = default;

    // The local file's table on `db`, or the server's on `db`.
    static std::unique_ptr<KeySlotStore> local(SqliteConnection &db);
    static std::unique_ptr<KeySlotStore> server(PgConnection &db);

    // `fn` as one transaction; slot transactions of every computer run one after the other, so a
    // read inside one still holds when it writes.
    virtual void inTransaction(const std::function<void()> &fn) = 0;

    virtual std::optional<KeySlot> read(const QString &slot) = 0;
    // Inserts or replaces the row; an empty createdAt becomes now.
    virtual void write(const KeySlot &row) = 0;
    virtual void remove(const QString &slot) = 0;
    // Every row, ordered by slot.
    virtual QList<KeySlot> all() = 0;

    // Accounts with access (their own slot or a grant not taken), `except` left out.
    virtual qint64 accountsWithAccess(const QString &except = {}) = 0;
    // The accounts, oldest first.
    virtual QList<KeyVault::Account> accounts() = 0;
    // Offers `sealed` to the slot unless it already has its own wrap.
    virtual void offerGrant(const QString &slot, const QString &sealed) = 0;
    // The grant `sealed` becomes the slot's own wrap; nothing happens when another grant replaced it.
    virtual void takeGrant(const QString &slot, const QString &wrapped, const QString &sealed) = 0;
    // The slot's own wrap and any grant go; its key pair stays.
    virtual void clearAccess(const QString &slot) = 0;

    virtual QList<qint64> patientIds() = 0;
    // Every patient's name replaced by `convert` of it (inside the caller's transaction).
    virtual void rewriteNames(const std::function<QString(const QString &)> &convert) = 0;
};

} // namespace korvena
