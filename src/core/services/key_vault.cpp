/*
 * Keeps the records' data key wrapped in key_slots rows and installs it into EncryptionHelper once
 * a sign-in opens one of them. Each account slot holds a key pair and, once it has access, the
 * data key, both wrapped under an Argon2id key derived from the password. The recovery slot wraps
 * the data key under a key derived from a recovery code, and a colleague's grant is the data key
 * sealed to the account's public key. Every store access goes through onSlots, which picks the
 * local or server table under DatabaseHelper's mutex. The opened key lives in Impl::dataKey under
 * Impl's mutex, alongside the record key it installs, and forget clears both.
 */
#include "core/services/key_vault.h"

#include "core/config/logging.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/database/server_store.h"
#include "core/database/sqlite_connection.h"
#include "core/services/key_slot_store.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <sodium.h>

#include <optional>
#include <stdexcept>

namespace korvena {

namespace {

// Length of the data key and of every derived key, 32 bytes, the XChaCha20-Poly1305 key size; a
// sealed grant is expected to be exactly SEALBYTES plus this.
constexpr std::size_t kKeyBytes = 32;
// 160 bits divide evenly into 32 five-bit characters with none left over; grouped by fours this
// gives 8 groups and 39 characters with the dashes.
constexpr std::size_t kRecoveryBytes = 20; // 160 bits: 32 characters of base 32
// Used both as the recovery row's slot and its kind; there is one such row, and its presence marks
// the folder as already owned.
const QString kRecoverySlot = QStringLiteral("recovery");
// Crockford's base 32: no I, L, O or U to misread.
constexpr char kCodeAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Storage and crypto failures leave as std::runtime_error, unlike password problems, which leave
// as AuthException with a code.
[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

[[noreturn]] void wrongPassword()
{
    // Thrown when the derived key does not open the account's secret-key wrap and the platform has
    // not confirmed the password.
    throw AuthException(QStringLiteral("wrong-password"),
        QStringLiteral("The password is invalid or the user does not have a password."));
}

void ensureSodium()
{
    // sodium_init returns 0 on first success and 1 when already done, so both count as ready; the
    // result is computed once and a failure throws on every later call.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        fail(QStringLiteral("libsodium could not be initialised"));
}

// Bytes wiped when they go.
class Secret {
public:
    Secret() = default;
    explicit Secret(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
    }
    // No copies, so exactly one owner wipes the bytes; a move empties the source, whose destructor
    // then wipes nothing.
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    Secret(Secret &&other) noexcept
        : m_bytes(std::exchange(other.m_bytes, {}))
    {
    }
    Secret &operator=(Secret &&other) noexcept
    {
        // The bytes held so far are zeroed before the other's are taken, so an assignment never
        // drops a key unwiped.
        wipe();
        m_bytes = std::exchange(other.m_bytes, {});
        return *this;
    }
    ~Secret() { wipe(); }
    void wipe()
    {
        // sodium_memzero is used instead of memset so the zeroing is not optimised away before
        // clear releases the buffer.
        if (!m_bytes.isEmpty())
            sodium_memzero(m_bytes.data(), std::size_t(m_bytes.size()));
        m_bytes.clear();
    }
    const QByteArray &bytes() const { return m_bytes; }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(m_bytes.constData()); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

private:
    QByteArray m_bytes;
};

Secret randomSecret(std::size_t size)
{
    // The buffer is left uninitialised because randombytes_buf overwrites every byte.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    randombytes_buf(bytes.data(), size);
    return Secret(std::move(bytes));
}

QString toText(const QByteArray &bytes)
{
    // Base 64 as Latin-1 text, the form every wrap, key and grant takes in a KeySlot.
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray fromText(const QString &text)
{
    // Malformed text is not an error here; whatever decodes is later rejected by a size check or
    // by authentication.
    return QByteArray::fromBase64(text.toLatin1());
}

Secret derive(const QString &password, const QByteArray &salt, const KeyVault::Cost &cost)
{
    // A UTF-8 copy of the password, zeroed right after the derivation.
    QByteArray utf8 = password.toUtf8();
    QByteArray out(qsizetype(kKeyBytes), Qt::Uninitialized);
    const int rc = crypto_pwhash(reinterpret_cast<unsigned char *>(out.data()), kKeyBytes, utf8.constData(),
        std::size_t(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()), cost.opsLimit,
        cost.memLimit, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    // A nonzero result or a salt whose length is not SALTBYTES throws; the same salt and cost
    // always give the same key, which is how a slot reopens.
    if (rc != 0 || salt.size() != crypto_pwhash_SALTBYTES)
        fail(QStringLiteral("the key could not be derived (out of memory)"));
    return Secret(std::move(out));
}

// What a wrap belongs to: the kind of key and its slot, so no wrap opens in another place.
QByteArray binding(const char *what, const QString &slot)
{
    // Example: binding("data", "account:u1") gives "korvena/data/account:u1". As associated data
    // it makes a wrap fail to open when it is copied to another slot or when a data wrap and a
    // secret wrap are swapped.
    return QByteArray("korvena/") + what + '/' + slot.toUtf8();
}

QString wrap(const Secret &key, const QByteArray &plain, const QByteArray &ad)
{
    // Layout is a 24-byte nonce, then the ciphertext with its 16-byte tag; a 32-byte key becomes
    // 72 bytes, or 96 base 64 characters.
    QByteArray out(qsizetype(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + plain.size()
                       + crypto_aead_xchacha20poly1305_ietf_ABYTES),
        Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A fresh random nonce on every call, so wrapping the same key twice gives different text;
    // open relies on this when it compares wraps to see whether a row changed.
    randombytes_buf(nonce, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, &written,
        reinterpret_cast<const unsigned char *>(plain.constData()), std::size_t(plain.size()),
        reinterpret_cast<const unsigned char *>(ad.constData()), std::size_t(ad.size()), nullptr, nonce,
        key.data());
    return toText(out);
}

std::optional<Secret> unwrap(const Secret &key, const QString &text, const QByteArray &ad)
{
    const QByteArray in = fromText(text);
    const qsizetype overhead
        = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES + crypto_aead_xchacha20poly1305_ietf_ABYTES;
    // Anything shorter than nonce plus tag cannot be a wrap; unwrap returns nullopt here and on
    // any authentication failure, and never throws.
    if (in.size() < overhead)
        return std::nullopt;
    // For a 72-byte input this leaves 32 bytes; the decrypt below is given everything after the
    // nonce, tag included.
    QByteArray plain(in.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char *>(plain.data()), &written,
            nullptr, nonce + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
            std::size_t(in.size() - crypto_aead_xchacha20poly1305_ietf_NPUBBYTES),
            reinterpret_cast<const unsigned char *>(ad.constData()), std::size_t(ad.size()), nonce,
            key.data())
        != 0)
        return std::nullopt;
    return Secret(std::move(plain));
}

QString newRecoveryCode()
{
    const Secret raw = randomSecret(kRecoveryBytes);
    QString code;
    int bits = 0;
    unsigned buffer = 0;
    // Each byte shifts 8 bits into buffer and every complete 5-bit group is emitted, oldest first:
    // after the first byte 3 bits wait, after the second 1, and after all 20 bytes none. The shift
    // by bits plus the mask of 31 read only unread bits, so older bits higher up do no harm.
    for (const char byte : raw.bytes()) {
        buffer = (buffer << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            code.append(QLatin1Char(kCodeAlphabet[(buffer >> bits) & 31]));
        }
    }
    // buffer held bits of the code, so it is cleared before the grouping.
    buffer = 0;
    QString grouped;
    for (qsizetype i = 0; i < code.size(); ++i) {
        // A dash goes before characters 4, 8, 12 and so on, giving XXXX-XXXX-...;
        // normalizeRecoveryCode drops the dashes again.
        if (i > 0 && i % 4 == 0)
            grouped.append(QLatin1Char('-'));
        grouped.append(code.at(i));
    }
    return grouped;
}

QString accountSlot(const QString &uid)
{
    // The slot key of an account's row; grant, revoke and open all find the row by this.
    return QStringLiteral("account:") + uid;
}

// A password change's new wraps, kept beside the account's slot until the platform has taken the new
// password; its wraps are bound to the account's slot, so it becomes that slot as it is.
QString pendingSlot(const QString &uid)
{
    // Being distinct from the account prefix, reading an account's slot never returns its pending
    // row; recover, reenrol and revoke remove it so that stale new wraps cannot come back.
    return QStringLiteral("pending:account:") + uid;
}
const QString kPendingKind = QStringLiteral("pending");

[[noreturn]] void slotMismatch()
{
    // Thrown by open when the platform has accepted the password yet neither the slot nor its
    // pending wraps open with it.
    throw AuthException(QStringLiteral("key-slot-mismatch"),
        QStringLiteral("The password signs in but does not open this account's key slot."));
}

using SlotRow = KeySlot;

QByteArray randomSalt()
{
    // A new random salt of crypto_pwhash_SALTBYTES for each row that is wrapped anew.
    QByteArray salt(qsizetype(crypto_pwhash_SALTBYTES), Qt::Uninitialized);
    randombytes_buf(salt.data(), std::size_t(salt.size()));
    return salt;
}

// The key that opens `row` for `password`: the sign-in's own derivation when it was made with the
// row's salt and cost, else a derivation of its own.
Secret keyFor(const SlotRow &row, const QString &password, const PasswordKey *given)
{
    // Reusing the sign-in's key saves a second Argon2id run, but only when salt and cost match the
    // row's exactly, since any difference gives another key; a null given always derives.
    if (given && given->derivedWith(row.salt, row.cost.opsLimit, row.cost.memLimit))
        return Secret(QByteArray(given->key()));
    return derive(password, row.salt, row.cost);
}

// A wrap under a key the sign-in service derived: its salt and cost become the slot's, never a cost
// below the vault's.
bool adoptable(const PasswordKey *given, const KeyVault::Cost &cost)
{
    return given && given->costsAtLeast(cost.opsLimit, cost.memLimit);
}

// Takes the salt, cost and key for a row to be wrapped under `password`.
Secret newPasswordKey(
    SlotRow &row, const QString &password, const KeyVault::Cost &cost, const PasswordKey *given)
{
    // Both branches set row's salt and cost to the ones the returned key came from, so keyFor on
    // the written row reproduces that key.
    if (adoptable(given, cost)) {
        row.salt = given->salt();
        row.cost = { given->opsLimit(), given->memLimit() };
        return Secret(QByteArray(given->key()));
    }
    row.salt = randomSalt();
    row.cost = cost;
    return derive(password, row.salt, cost);
}

// An account row with a fresh key pair under `password`, and the data key too when given.
SlotRow newAccountRow(const AuthUser &user, const QString &password, const KeyVault::Cost &cost,
    const Secret *dataKey, const PasswordKey *given = nullptr)
{
    SlotRow row;
    // createdAt stays empty, so the store fills in the time it writes the row.
    row.slot = accountSlot(user.uid);
    row.kind = QStringLiteral("account");
    row.account = user.uid;
    row.email = user.email;
    row.displayName = user.displayName;
    const Secret passwordKey = newPasswordKey(row, password, cost, given);
    QByteArray publicKey(qsizetype(crypto_box_PUBLICKEYBYTES), Qt::Uninitialized);
    QByteArray secretKey(qsizetype(crypto_box_SECRETKEYBYTES), Qt::Uninitialized);
    // A fresh key pair for every new account row: the public key is kept in the clear so grants
    // can be sealed to it, and the secret key is kept only wrapped.
    crypto_box_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
        reinterpret_cast<unsigned char *>(secretKey.data()));
    const Secret secret(std::move(secretKey));
    row.publicKey = toText(publicKey);
    row.wrappedSecret = wrap(passwordKey, secret.bytes(), binding("secret", row.slot));
    // Without a data key the row has no wrap and no grant, and open reports it as Waiting until a
    // colleague grants access.
    if (dataKey)
        row.wrappedKey = wrap(passwordKey, dataKey->bytes(), binding("data", row.slot));
    return row;
}

SlotRow newRecoveryRow(const QString &code, const KeyVault::Cost &cost, const Secret &dataKey)
{
    SlotRow row;
    // No account, email or name; it never adopts a sign-in's derivation and always gets a fresh
    // salt and the vault's cost.
    row.slot = kRecoverySlot;
    row.kind = kRecoverySlot;
    row.salt = randomSalt();
    row.cost = cost;
    // The code is normalised before the derivation, so recover's normalising of typed input gives
    // the same key.
    const Secret codeKey = derive(KeyVault::normalizeRecoveryCode(code), row.salt, cost);
    row.wrappedKey = wrap(codeKey, dataKey.bytes(), binding("data", row.slot));
    return row;
}

} // namespace

struct KeyVault::Impl {
    // The cost that every new wrap uses unless adoptable lets a sign-in's own derivation stand in.
    Cost cost;
    mutable std::mutex mutex;
    Secret dataKey; // while open

    void install(Secret key)
    {
        // The record key and dataKey change together under the mutex, so isOpen never reports open
        // without the record key installed.
        std::lock_guard lock(mutex);
        EncryptionHelper::installRecordKey(key.bytes());
        dataKey = std::move(key);
    }
};

KeyVault::Cost KeyVault::interactiveCost()
{
    // libsodium's interactive Argon2id limits.
    return { crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE };
}

// libsodium's lowest allowed Argon2id limits.
KeyVault::Cost KeyVault::minimumCost()
{
    return { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };
}

KeyVault::KeyVault(Cost cost)
    : d(new Impl { cost, {}, {} })
{
}

KeyVault::~KeyVault()
{
    // Deleting Impl destroys dataKey, whose destructor wipes the key.
    delete d;
}

void KeyVault::onSlots(const std::function<void(KeySlotStore &)> &fn)
{
    DatabaseHelper &helper = DatabaseHelper::instance();
    // The helper's mutex is held for the whole of fn, the lock KeySlotStore expects; no call in
    // this file nests one onSlots inside another.
    QMutexLocker lock(&helper._mutex);
    QString error;
    SqliteConnection *db = helper.database(&error);
    if (!db)
        fail(error);
    // Local mode works on the file's own table; the server branch goes through the server store
    // instead.
    if (!helper.usesServer()) {
        const auto table = KeySlotStore::local(*db);
        fn(*table);
        return;
    }
    // Beside the rows, so that an account opens on every computer; the local file keeps no slot.
    ServerStore *store = helper.server();
    if (!store)
        fail(QStringLiteral("brak połączenia z serwerem bazy danych"));
    // withConnection reports failure as text, empty on success, which is turned into a thrown
    // error.
    error = store->withConnection([&](PgConnection &server) {
        const auto table = KeySlotStore::server(server);
        fn(*table);
    });
    if (!error.isEmpty())
        fail(error);
}

QString KeyVault::normalizeRecoveryCode(const QString &code)
{
    QString out;
    for (const QChar ch : code.toUpper()) {
        if (ch == QLatin1Char('O'))
            out.append(QLatin1Char('0'));
        else if (ch == QLatin1Char('I') || ch == QLatin1Char('L'))
            out.append(QLatin1Char('1'));
        else if (ch.isLetterOrNumber() && ch.unicode() < 128)
            out.append(ch);
    }
    return out;
}

bool KeyVault::knows(const QString &uid)
{
    bool found = false;
    // Only the account's own slot counts; a pending row alone does not.
    onSlots([&](KeySlotStore &table) { found = table.read(accountSlot(uid)).has_value(); });
    return found;
}

KeyVault::Opening KeyVault::open(
    const AuthUser &user, const QString &password, const PasswordKey *given, bool confirmed)
{
    ensureSodium();
    std::optional<SlotRow> row;
    std::optional<SlotRow> pending;
    bool hasRecovery = false;
    // The three rows are read together, outside a transaction; later writes read again inside
    // their own transaction where they depend on the row.
    onSlots([&](KeySlotStore &table) {
        row = table.read(accountSlot(user.uid));
        pending = table.read(pendingSlot(user.uid));
        hasRecovery = table.read(kRecoverySlot).has_value();
    });

    if (!row) {
        if (hasRecovery) {
            // Someone owns this folder: a new account waits for a colleague's grant.
            const SlotRow fresh = newAccountRow(user, password, d->cost, nullptr, given);
            // Written only if no row appeared for this account in the meantime, and Waiting is
            // returned either way without reading that row.
            onSlots([&](KeySlotStore &table) {
                table.inTransaction([&] {
                    if (!table.read(accountSlot(user.uid)))
                        table.write(fresh);
                });
            });
            return { Access::Waiting, {} };
        }
        // No account row and no recovery slot means no one owns the folder yet, so this account
        // becomes its owner.
        return enrolOwner(user, password, given);
    }

    Secret passwordKey = keyFor(*row, password, given);
    auto secret = unwrap(passwordKey, row->wrappedSecret, binding("secret", row->slot));
    if (pending) {
        if (!secret) {
            // A password change whose last step did not land: the new password opens the pending wraps.
            Secret pendingKey = keyFor(*pending, password, given);
            // The pending wraps are bound to the account's slot, hence row->slot in the binding;
            // on success the pending row takes the account's slot and kind and its key is used
            // from here on.
            if (auto pendingSecret
                = unwrap(pendingKey, pending->wrappedSecret, binding("secret", row->slot))) {
                SlotRow promoted = *pending;
                promoted.slot = row->slot;
                promoted.kind = row->kind;
                row = promoted;
                passwordKey = std::move(pendingKey);
                secret = std::move(pendingSecret);
            }
        }
        // Once the platform has said which password is the account's, the other wraps go.
        if (secret && confirmed) {
            try {
                onSlots([&](KeySlotStore &table) {
                    table.inTransaction([&] {
                        table.write(*row);
                        table.remove(pendingSlot(user.uid));
                    });
                });
            } catch (const std::exception &e) {
                qCWarning(lcStorage).noquote()
                    << "Nie można uporządkować klucza konta" << user.email << e.what();
            }
        }
    }
    if (!secret) {
        // confirmed tells the two failures apart: the platform accepted this password, so the slot
        // is the problem rather than the password.
        if (confirmed)
            slotMismatch();
        wrongPassword();
    }

    // Wrapped anew under the sign-in's own derivation: from the next sign-in on, one derivation opens it.
    if (confirmed && adoptable(given, d->cost)
        && !given->derivedWith(row->salt, row->cost.opsLimit, row->cost.memLimit)) {
        SlotRow upgraded = *row;
        Secret adopted = newPasswordKey(upgraded, password, d->cost, given);
        upgraded.wrappedSecret = wrap(adopted, secret->bytes(), binding("secret", row->slot));
        std::optional<Secret> dataKey;
        if (!row->wrappedKey.isEmpty())
            dataKey = unwrap(passwordKey, row->wrappedKey, binding("data", row->slot));
        if (row->wrappedKey.isEmpty() || dataKey) {
            if (dataKey)
                upgraded.wrappedKey = wrap(adopted, dataKey->bytes(), binding("data", row->slot));
            try {
                bool written = false;
                onSlots([&](KeySlotStore &table) {
                    table.inTransaction([&] {
                        // Only over the row this read: a grant taken meanwhile is not lost.
                        const auto now = table.read(row->slot);
                        // All three wraps must match what this sign-in read; because every wrap
                        // uses a fresh nonce, equal text means no other writer touched the row.
                        written = now && now->wrappedSecret == row->wrappedSecret
                            && now->wrappedKey == row->wrappedKey && now->sealedKey == row->sealedKey;
                        if (written)
                            table.write(upgraded);
                    });
                });
                if (written) {
                    // The rest of open then uses the new wraps and key; when the row had changed,
                    // the old row and key, which still match each other, stay in use.
                    row = upgraded;
                    passwordKey = std::move(adopted);
                }
            } catch (const std::exception &e) {
                // A failed upgrade is only logged; the old wraps still open the records.
                qCWarning(lcStorage).noquote() << "Nie można odnowić klucza konta" << user.email << e.what();
            }
        }
    }

    if (!row->wrappedKey.isEmpty()) {
        auto key = unwrap(passwordKey, row->wrappedKey, binding("data", row->slot));
        if (!key)
            fail(QStringLiteral("the account's key slot is damaged"));
        // The data key is installed first, because removeProvenLegacyKey compares the key file
        // with it.
        d->install(std::move(*key));
        removeProvenLegacyKey();
        return { Access::Open, {} };
    }
    // No wrap of its own and no grant: the account has to wait for a colleague.
    if (row->sealedKey.isEmpty())
        return { Access::Waiting, {} };

    // A colleague's grant: opened with this account's secret key and kept as its own slot.
    const QByteArray sealed = fromText(row->sealedKey);
    const QByteArray publicKey = fromText(row->publicKey);
    // A well-formed grant is SEALBYTES (48) plus 32 bytes, 80 in all, and the public key 32 bytes;
    // anything else is logged and treated as no access.
    if (sealed.size() != qsizetype(crypto_box_SEALBYTES + kKeyBytes)
        || publicKey.size() != qsizetype(crypto_box_PUBLICKEYBYTES)) {
        qCWarning(lcStorage).noquote() << "Uszkodzone udostępnienie klucza dla" << user.email;
        return { Access::Waiting, {} };
    }
    QByteArray opened(qsizetype(kKeyBytes), Qt::Uninitialized);
    if (crypto_box_seal_open(reinterpret_cast<unsigned char *>(opened.data()),
            reinterpret_cast<const unsigned char *>(sealed.constData()), std::size_t(sealed.size()),
            reinterpret_cast<const unsigned char *>(publicKey.constData()), secret->data())
        != 0) {
        // The output buffer is zeroed on failure because it may hold partial bytes.
        sodium_memzero(opened.data(), std::size_t(opened.size()));
        qCWarning(lcStorage).noquote() << "Nie można otworzyć udostępnienia klucza dla" << user.email;
        return { Access::Waiting, {} };
    }
    Secret key(std::move(opened));
    // The granted key becomes the slot's own wrap; takeGrant only replaces the grant if it is
    // still the one read, and the key is installed either way. A storage error here throws before
    // the install.
    const QString wrapped = wrap(passwordKey, key.bytes(), binding("data", row->slot));
    onSlots([&](KeySlotStore &table) {
        table.inTransaction([&] { table.takeGrant(row->slot, wrapped, row->sealedKey); });
    });
    d->install(std::move(key));
    return { Access::Open, {} };
}

KeyVault::Opening KeyVault::enrolOwner(
    const AuthUser &user, const QString &password, const PasswordKey *given)
{
    // An earlier version's key file: its key becomes the data key, so every stored row stays readable.
    QString legacyError;
    // A read error with text fails the enrolment; no file with an empty error means a new random
    // data key.
    std::optional<QByteArray> legacy = EncryptionHelper::readLegacyKeyFile(&legacyError);
    if (!legacy && !legacyError.isEmpty())
        fail(QStringLiteral("the key file cannot be read: %1").arg(legacyError));
    Secret dataKey = legacy ? Secret(std::move(*legacy)) : randomSecret(kKeyBytes);
    const QString code = newRecoveryCode();
    const SlotRow owner = newAccountRow(user, password, d->cost, &dataKey, given);
    const SlotRow recovery = newRecoveryRow(code, d->cost, dataKey);

    // Set when another enrolment wrote the recovery slot first; nothing is written then.
    bool raced = false;
    try {
        onSlots([&](KeySlotStore &table) {
            table.inTransaction([&] {
                if (table.read(kRecoverySlot)) {
                    raced = true;
                    return;
                }
                table.write(owner);
                table.write(recovery);
                // Names were stored in clear before the slots; from now on they are encrypted like the
                // records.
                EncryptionHelper::installRecordKey(dataKey.bytes());
                table.rewriteNames([](const QString &name) { return EncryptionHelper::encryptData(name); });
            });
        });
    } catch (...) {
        EncryptionHelper::dropRecordKey();
        throw;
    }
    if (raced) {
        EncryptionHelper::dropRecordKey();
        // The winner's slots now exist, so the same sign-in goes through open again, with
        // confirmed set, and ends Open, Waiting or a mismatch error.
        return open(user, password, given, true);
    }
    d->install(std::move(dataKey));
    removeProvenLegacyKey();
    // The only Opening that carries a recovery code; the caller must show it now, because only its
    // wrap is kept.
    return { Access::Open, code };
}

void KeyVault::removeProvenLegacyKey()
{
    QString error;
    const std::optional<QByteArray> legacy = EncryptionHelper::readLegacyKeyFile(&error);
    // No legacy file, or one that cannot be read, leaves nothing to do; its error text is ignored.
    if (!legacy)
        return;
    // The file's bytes are copied into a Secret so they are wiped when the call returns.
    Secret legacyKey { QByteArray(*legacy) };
    {
        std::lock_guard lock(d->mutex);
        if (legacyKey.bytes() != d->dataKey.bytes())
            return; // not this folder's key: left for whoever put it there
    }
    // Removed only once every stored row reads with the key now in memory.
    QList<qint64> ids;
    onSlots([&](KeySlotStore &table) { ids = table.patientIds(); });
    int unreadable = 0;
    // A row counts as unreadable when the check fails or returns false; with no patient ids none
    // are unreadable and the file is removed. Example: 3 of 120 unreadable keeps the file and logs
    // those counts.
    for (const qint64 id : ids) {
        const DbResult<bool> readable = DatabaseHelper::instance().isRowReadableSync(id);
        if (!readable.ok() || !readable.value)
            ++unreadable;
    }
    if (unreadable > 0) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Plik klucza %1 zostaje: %2 z %3 zapisanych diagnoz nie daje się nim odczytać")
                   .arg(EncryptionHelper::keyFileName())
                   .arg(unreadable)
                   .arg(ids.size());
        return;
    }
    if (!EncryptionHelper::removeLegacyKeyFile())
        qCWarning(lcStorage).noquote() << "Nie można usunąć pliku klucza" << EncryptionHelper::keyFileName();
}

QString KeyVault::recover(const AuthUser &user, const QString &code, const QString &newPassword,
    const std::function<void()> &beforeWrite, const PasswordKey *given)
{
    ensureSodium();
    std::optional<SlotRow> recovery;
    onSlots([&](KeySlotStore &table) { recovery = table.read(kRecoverySlot); });
    // Both a missing recovery slot and a code that does not open it give the same AuthException.
    const auto refuse = [] {
        throw AuthException(QStringLiteral("invalid-recovery-code"),
            QStringLiteral("The recovery code does not open the records."));
    };
    if (!recovery)
        refuse();
    const Secret codeKey = derive(normalizeRecoveryCode(code), recovery->salt, recovery->cost);
    auto key = unwrap(codeKey, recovery->wrappedKey, binding("data", recovery->slot));
    if (!key)
        refuse();
    // beforeWrite runs only once the code has proven the data key and before any row is written;
    // if it throws, nothing is written.
    if (beforeWrite)
        beforeWrite();
    const QString freshCode = newRecoveryCode();
    // The account gets a fresh key pair with the data key wrapped straight under the new password,
    // replacing its slot whatever it held before.
    const SlotRow account = newAccountRow(user, newPassword, d->cost, &*key, given);
    const SlotRow freshRecovery = newRecoveryRow(freshCode, d->cost, *key);
    // The fresh recovery row replaces the old one in the same transaction, so the code just used
    // stops working once this commits.
    onSlots([&](KeySlotStore &table) {
        table.inTransaction([&] {
            table.write(account);
            table.write(freshRecovery);
            table.remove(pendingSlot(user.uid));
        });
    });
    d->install(std::move(*key));
    return freshCode;
}

void KeyVault::changePassword(const AuthUser &user, const QString &oldPassword, const PasswordKey *oldGiven,
    const QString &newPassword, const PasswordKey *newGiven, const std::function<void()> &platformChange)
{
    ensureSodium();
    std::optional<SlotRow> row;
    onSlots([&](KeySlotStore &table) { row = table.read(accountSlot(user.uid)); });
    // With no slot, only the platform's password changes.
    if (!row) {
        // Nothing wrapped for this account yet: its first sign-in enrols it.
        if (platformChange)
            platformChange();
        return;
    }
    const Secret oldKey = keyFor(*row, oldPassword, oldGiven);
    const auto secret = unwrap(oldKey, row->wrappedSecret, binding("secret", row->slot));
    if (!secret)
        wrongPassword();
    std::optional<Secret> dataKey;
    if (!row->wrappedKey.isEmpty()) {
        dataKey = unwrap(oldKey, row->wrappedKey, binding("data", row->slot));
        if (!dataKey)
            fail(QStringLiteral("the account's key slot is damaged"));
    }
    // A copy of the row, so its key pair and any grant carry over; only the salt, cost and wraps
    // change.
    SlotRow updated = *row;
    const Secret newKey = newPasswordKey(updated, newPassword, d->cost, newGiven);
    updated.wrappedSecret = wrap(newKey, secret->bytes(), binding("secret", row->slot));
    if (dataKey)
        updated.wrappedKey = wrap(newKey, dataKey->bytes(), binding("data", row->slot));

    // The new wraps wait beside the old slot while the platform changes the password: whichever step
    // fails, one of the two passwords opens the records and the next sign-in keeps the right one.
    SlotRow pending = updated;
    pending.slot = pendingSlot(user.uid);
    pending.kind = kPendingKind;
    // The pending row is committed before the platform call, so a crash between the two still
    // leaves wraps for the new password.
    onSlots([&](KeySlotStore &table) { table.inTransaction([&] { table.write(pending); }); });
    if (platformChange) {
        try {
            platformChange();
        } catch (const AuthException &e) {
            // A plain refusal: the old password stays. A lost answer may still have changed it, so the
            // new wraps stay until a sign-in tells.
            if (e.code() != QLatin1String("network-request-failed")
                && e.code() != QLatin1String("internal-error"))
                onSlots([&](KeySlotStore &table) { table.remove(pending.slot); });
            throw;
        }
    }
    try {
        // The new wraps become the account's slot and the pending row goes, in one transaction.
        onSlots([&](KeySlotStore &table) {
            table.inTransaction([&] {
                table.write(updated);
                table.remove(pending.slot);
            });
        });
    } catch (const std::exception &e) {
        // The platform has the new password and the pending wraps open with it: the change holds.
        qCWarning(lcStorage).noquote() << "Nowy klucz konta czeka na następne logowanie:" << e.what();
    }
}

void KeyVault::reenrol(const AuthUser &user, const QString &password, const PasswordKey *given)
{
    ensureSodium();
    // A fresh key pair with no data key: the account's old wraps and grant are dropped and it
    // waits for a new grant.
    const SlotRow fresh = newAccountRow(user, password, d->cost, nullptr, given);
    onSlots([&](KeySlotStore &table) {
        table.inTransaction([&] {
            // Counting leaves this slot out, so the call is refused when no other account would
            // still have access.
            if (table.accountsWithAccess(fresh.slot) == 0)
                throw AuthException(QStringLiteral("last-access"),
                    QStringLiteral("The last account with access keeps its slot."));
            table.write(fresh);
            table.remove(pendingSlot(user.uid));
        });
    });
}

QList<KeyVault::Account> KeyVault::accounts()
{
    QList<Account> out;
    onSlots([&](KeySlotStore &table) { out = table.accounts(); });
    return out;
}

void KeyVault::grant(const QString &uid)
{
    ensureSodium();
    QByteArray sealed;
    onSlots([&](KeySlotStore &table) {
        // The row is read outside the transaction; offerGrant then leaves alone a slot that has
        // since got its own wrap.
        const auto row = table.read(accountSlot(uid));
        if (!row)
            fail(QStringLiteral("nie ma takiego konta"));
        const QByteArray publicKey = fromText(row->publicKey);
        if (publicKey.size() != qsizetype(crypto_box_PUBLICKEYBYTES))
            fail(QStringLiteral("konto nie ma klucza publicznego"));
        {
            // The data key is sealed under the vault's mutex, so a concurrent forget cannot wipe
            // it midway; a locked vault has nothing to grant.
            std::lock_guard lock(d->mutex);
            if (d->dataKey.isEmpty())
                fail(QStringLiteral("rekordy są zablokowane"));
            sealed.resize(qsizetype(crypto_box_SEALBYTES + kKeyBytes));
            crypto_box_seal(reinterpret_cast<unsigned char *>(sealed.data()), d->dataKey.data(), kKeyBytes,
                reinterpret_cast<const unsigned char *>(publicKey.constData()));
        }
        table.inTransaction([&] { table.offerGrant(accountSlot(uid), toText(sealed)); });
    });
}

void KeyVault::revoke(const QString &uid, const QString &byUid)
{
    if (uid == byUid)
        fail(QStringLiteral("nie można odebrać dostępu własnemu kontu"));
    onSlots([&](KeySlotStore &table) {
        table.inTransaction([&] {
            // The count includes the target: with 2 accounts having access the call goes ahead and
            // leaves 1, with 1 it is refused.
            if (table.accountsWithAccess() <= 1)
                fail(QStringLiteral("to ostatnie konto z dostępem do rekordów"));
            // The key pair stays, so a later grant can be sealed to it again.
            table.clearAccess(accountSlot(uid));
            // The pending row also holds a data wrap that open would promote, so it goes too.
            table.remove(pendingSlot(uid));
        });
    });
}

bool KeyVault::isOpen() const
{
    std::lock_guard lock(d->mutex);
    return !d->dataKey.isEmpty();
}

void KeyVault::forget()
{
    std::lock_guard lock(d->mutex);
    // Both copies of the key go under the same lock that install uses.
    d->dataKey.wipe();
    EncryptionHelper::dropRecordKey();
}

QFuture<void> KeyVault::forgetBehindWrites(std::shared_ptr<KeyVault> vault)
{
    // The captured shared_ptr keeps the vault alive until forget has run on DatabaseHelper's pool.
    return QtConcurrent::run(&DatabaseHelper::instance()._pool, [vault] { vault->forget(); });
}

} // namespace korvena
