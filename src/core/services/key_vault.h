#pragma once

#include "core/services/auth_backend.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace korvena {

class KeySlotStore;

// The record data key kept only wrapped, in the key_slots table beside the rows (korvena.db, or the
// PostgreSQL server in use), used when no record key is configured. Each account has a key pair and, once it
// has access, the data key wrapped under a key derived from its password (Argon2id); one more slot holds it
// under the recovery code. A grant seals the data key to a waiting account's public key; its next sign-in
// turns that into its own slot. Calls block (Argon2id) and run on the sign-in worker; slot writes are single
// transactions.
class KeyVault {
public:
    struct Cost {
        unsigned long long opsLimit;
        std::size_t memLimit;
    };
    // libsodium's INTERACTIVE limits, used by the program.
    static Cost interactiveCost();
    // The cheapest libsodium accepts; for tests only.
    static Cost minimumCost();

    enum class Access { Open, Waiting };
    struct Opening {
        Access access = Access::Waiting;
        // Shown once when this sign-in made the first slots (a new folder or the move from the key file).
        QString recoveryCode;
    };

    struct Account {
        QString uid;
        QString email;
        QString displayName;
        bool hasAccess = false; // its own slot, or a grant it has not taken yet
    };

    explicit KeyVault(Cost cost = interactiveCost());
    ~KeyVault();
    KeyVault(const KeyVault &) = delete;
    KeyVault &operator=(const KeyVault &) = delete;

    // Whether the account already has a key pair here (otherwise the platform must check the password
    // before `open` enrols it).
    bool knows(const QString &uid);
    // `confirmed`: the platform has just accepted the password. Otherwise (a known account on its own)
    // a wrong password opens nothing and throws AuthException "wrong-password"; a confirmed password
    // that does not open the slot (changed elsewhere) throws "key-slot-mismatch". Enrols an unknown
    // account: the first one owns the folder, later ones wait. On Open the data key is in memory and
    // installed for records. `given`: the platform's own derivation of the password, used when its
    // salt is the slot's; on a confirmed sign-in the slot is re-wrapped under it.
    Opening open(const AuthUser &user, const QString &password, const PasswordKey *given = nullptr,
        bool confirmed = true);
    // The recovery code opens the data key and re-keys the account under `newPassword` (a fresh key
    // pair) and the recovery slot under a fresh code, which is returned. A wrong code changes nothing.
    // `beforeWrite` runs once the code has opened the key, before anything is written (the platform's
    // password changes there); if it throws, nothing is written.
    QString recover(const AuthUser &user, const QString &code, const QString &newPassword,
        const std::function<void()> &beforeWrite = {}, const PasswordKey *given = nullptr);
    // Re-wraps the account's keys under `newPassword`; `oldPassword` must open them. `platformChange`
    // sets the password at the platform, between the new wraps being stored aside and their taking
    // the slot's place, so no failure leaves the account without a password that opens it.
    void changePassword(const AuthUser &user, const QString &oldPassword, const PasswordKey *oldGiven,
        const QString &newPassword, const PasswordKey *newGiven,
        const std::function<void()> &platformChange = {});

    // A password changed elsewhere left the account's slot unopenable: a fresh key pair under
    // `password`, and the account waits for a colleague's grant again. Refused for the last account
    // with access (only the recovery code opens the records then).
    void reenrol(const AuthUser &user, const QString &password, const PasswordKey *given);

    QList<Account> accounts();
    // Needs the data key in memory (an open account).
    void grant(const QString &uid);
    // Deletes the account's slot and any grant not taken; not the caller's own, not the last one.
    void revoke(const QString &uid, const QString &byUid);

    bool isOpen() const;
    // Drops the data key from memory now.
    void forget();
    // Drops it once the storage writes queued before this call are done (a draft flushed at lock).
    static QFuture<void> forgetBehindWrites(std::shared_ptr<KeyVault> vault);

    // Upper case, no separators: what the derivation reads.
    static QString normalizeRecoveryCode(const QString &code);

private:
    // Runs `fn` on the key slots beside the rows (the local file, or the server in use) under that
    // connection's lock; throws when it cannot open.
    static void onSlots(const std::function<void(KeySlotStore &)> &fn);
    Opening enrolOwner(const AuthUser &user, const QString &password, const PasswordKey *given);
    // Removes an earlier version's key file once every stored row reads with the data key in memory.
    void removeProvenLegacyKey();

    struct Impl;
    Impl *d;
};

} // namespace korvena
