// Key slots beside the rows on a PostgreSQL server: the slot table behaves as the local file's does,
// a grant made on one computer opens the records on another, and the server sees no name or record.
#include "core/database/pg_connection.h"
#include "core/database/server_store.h"
#include "core/database/sqlite_connection.h"
#include "core/migrate/migrate_to.h"
#include "core/services/key_slot_fixture.h"
#include "core/services/key_slot_store.h"
#include "core/services/local_auth_backend.h"
#include "support/pg_test_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace korvena {
namespace {

using namespace key_slots;
using test::PgTestServer;

// Returns the shared test server. When there is none, it fails the current test non-fatally with
// the reason, and callers assert on the pointer.
PgTestServer *server()
{
    QString error;
    PgTestServer *pg = PgTestServer::shared(&error);
    EXPECT_TRUE(pg) << error.toStdString();
    return pg;
}

QString uniqueName(const char *prefix)
{
    // Twelve hex characters of a fresh UUID give each test its own database name, so runs against
    // the shared server do not collide.
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QString base64Of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Fills the salt, cost and secret with fixed values so expectSameSlot can compare every field
// after a round trip.
KeySlot slotRow(const QString &slot, const QString &kind, const QString &createdAt)
{
    KeySlot row;
    row.slot = slot;
    row.kind = kind;
    row.salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    row.cost = { 2, 8192 };
    // The explicit length 9 keeps the leading NUL byte, where a plain C-string constructor would
    // stop.
    row.wrappedSecret = base64Of(QByteArray("\x00\xff secret", 9));
    row.createdAt = createdAt;
    return row;
}

KeySlot accountRow(const QString &uid, const QString &email, const QString &createdAt)
{
    // Account slots are keyed by "account:" followed by the uid.
    KeySlot row = slotRow(QStringLiteral("account:") + uid, QStringLiteral("account"), createdAt);
    row.account = uid;
    row.email = email;
    row.publicKey = base64Of(QByteArray(32, '\x7f'));
    return row;
}

// Compares field by field so a failure names the field that differs.
void expectSameSlot(const KeySlot &a, const KeySlot &b)
{
    EXPECT_EQ(a.slot, b.slot);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.account, b.account);
    EXPECT_EQ(a.email, b.email);
    EXPECT_EQ(a.displayName, b.displayName);
    EXPECT_EQ(a.salt, b.salt);
    EXPECT_EQ(a.cost.opsLimit, b.cost.opsLimit);
    EXPECT_EQ(a.cost.memLimit, b.cost.memLimit);
    EXPECT_EQ(a.wrappedKey, b.wrappedKey);
    EXPECT_EQ(a.publicKey, b.publicKey);
    EXPECT_EQ(a.wrappedSecret, b.wrappedSecret);
    EXPECT_EQ(a.sealedKey, b.sealedKey);
    EXPECT_EQ(a.createdAt, b.createdAt);
}

enum class Where { Local, Server };

// The same calls on the local file's table and on the server's.
class SlotStoreTest : public ::testing::TestWithParam<Where> {
protected:
    void SetUp() override
    {
        // Local: opens the program's database once through DatabaseHelper so its schema exists,
        // closes it, and reopens the same file with a plain connection for the store.
        if (GetParam() == Where::Local) {
            ASSERT_TRUE(dir.isValid());
            DatabaseHelper::instance().close();
            AppConfig::setDataDirectory(dir.path());
            ASSERT_EQ(DatabaseHelper::instance().open(), QString());
            DatabaseHelper::instance().close();
            ASSERT_EQ(local.open(QDir(dir.path()).filePath(DatabaseHelper::fileName()), false), SQLITE_OK);
            store = KeySlotStore::local(local);
            return;
        }
        // Server: a fresh database for each test, with the schema that the server store prepares.
        PgTestServer *pg = server();
        ASSERT_TRUE(pg);
        database = uniqueName("slots_");
        url = pg->createDatabase(database);
        ASSERT_FALSE(url.isEmpty());
        ASSERT_EQ(remote.connect(url), QString());
        ASSERT_EQ(ServerStore::prepareSchema(remote), QString());
        store = KeySlotStore::server(remote);
    }

    // Inserts a patient row directly on whichever backend the parameter names, for the
    // name-rewrite test.
    void addPatient(const QString &name)
    {
        if (GetParam() == Where::Local) {
            SqliteStatement stmt = local.prepare("INSERT INTO patients (name, data_json, created_at) VALUES "
                                                 "(?1, '{}', '2026-12-16T10:00:00.000')");
            stmt.bind(1, name);
            ASSERT_EQ(stmt.step(), SQLITE_DONE);
        } else {
            ASSERT_TRUE(remote
                            .exec("INSERT INTO patients (name, data_json, created_at) "
                                  "VALUES ($1, '{}', '2026-12-16T10:00:00.000')",
                                { name })
                            .ok())
                << remote.lastError().toStdString();
        }
    }

    // Only one of the two connections is opened, according to the parameter.
    QTemporaryDir dir;
    SqliteConnection local;
    PgConnection remote;
    QString database;
    QString url;
    // The store under test, bound to whichever connection SetUp opened.
    std::unique_ptr<KeySlotStore> store;
};

TEST_P(SlotStoreTest, RowsComeBackAsWrittenWithEmptyFieldsAsNothing)
{
    // This row fills every optional field, including a non-ASCII display name and a key with an
    // embedded NUL byte.
    KeySlot ola = accountRow(QStringLiteral("u-ola"), QStringLiteral("ola@example.com"),
        QStringLiteral("2026-12-16T09:00:00.000Z"));
    ola.displayName = QStringLiteral("Ola Żółć");
    // Seven bytes, including the NUL byte in the middle.
    ola.wrappedKey = base64Of(QByteArray("\x01\x00\x02 key", 7));
    KeySlot recovery = slotRow(
        QStringLiteral("recovery"), QStringLiteral("recovery"), QStringLiteral("2026-12-16T09:00:01.000Z"));
    recovery.wrappedKey = base64Of(QByteArray(72, '\x00'));
    // The recovery row has no secret, and a cleared field must read back empty.
    recovery.wrappedSecret.clear();
    store->inTransaction([&] {
        store->write(ola);
        store->write(recovery);
    });
    ASSERT_TRUE(store->read(ola.slot));
    expectSameSlot(*store->read(ola.slot), ola);
    expectSameSlot(*store->read(recovery.slot), recovery);
    // A slot that does not exist reads as an empty optional.
    EXPECT_FALSE(store->read(QStringLiteral("account:nikt")));

    // A write replaces the whole row; a missing creation time becomes now.
    KeySlot replaced = ola;
    replaced.wrappedKey.clear();
    replaced.displayName.clear();
    replaced.createdAt.clear();
    store->write(replaced);
    // The replacing row cleared its creation time, so the stored time is now set to the current
    // time.
    const auto now = store->read(ola.slot);
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->wrappedKey.isEmpty());
    EXPECT_TRUE(now->displayName.isEmpty());
    EXPECT_FALSE(now->createdAt.isEmpty());

    // The account row still comes first although its creation time is now later than the recovery
    // row's, so this order does not follow creation time.
    const QList<KeySlot> all = store->all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).slot, ola.slot);
    EXPECT_EQ(all.at(1).slot, recovery.slot);
    store->remove(ola.slot);
    EXPECT_FALSE(store->read(ola.slot));
    EXPECT_EQ(store->all().size(), 1);
}

TEST_P(SlotStoreTest, GrantsAndAccessFollowTheSameRules)
{
    KeySlot ola = accountRow(QStringLiteral("u-ola"), QStringLiteral("ola@example.com"),
        QStringLiteral("2026-12-16T09:00:00.000Z"));
    // Only this account holds its own wrap; the other two accounts have none.
    ola.wrappedKey = base64Of("ola-wrap");
    // Upper case sorts before lower case byte by byte, as in the local file.
    const KeySlot jan = accountRow(QStringLiteral("u-jan"), QStringLiteral("jan@example.com"),
        QStringLiteral("2026-12-16T09:00:05.000Z"));
    // Same creation time as the previous account. Its capitalised address sorts before the
    // lower-case one.
    const KeySlot ewa = accountRow(QStringLiteral("u-ewa"), QStringLiteral("Ewa@example.com"),
        QStringLiteral("2026-12-16T09:00:05.000Z"));
    KeySlot recovery = slotRow(
        QStringLiteral("recovery"), QStringLiteral("recovery"), QStringLiteral("2026-12-16T09:00:00.000Z"));
    recovery.wrappedKey = base64Of("recovery-wrap");
    for (const KeySlot &row : { ola, jan, ewa, recovery })
        store->write(row);

    // Only account-kind slots are listed: three rows out of four. The first row has the earliest
    // creation time even though its address sorts last, and the tie after it is broken by address
    // bytes.
    const QList<KeyVault::Account> accounts = store->accounts();
    ASSERT_EQ(accounts.size(), 3);
    EXPECT_EQ(accounts.at(0).uid, QStringLiteral("u-ola"));
    EXPECT_TRUE(accounts.at(0).hasAccess);
    EXPECT_EQ(accounts.at(1).email, QStringLiteral("Ewa@example.com"));
    EXPECT_EQ(accounts.at(2).email, QStringLiteral("jan@example.com"));
    EXPECT_FALSE(accounts.at(2).hasAccess);
    // Counts accounts holding a wrap. A slot passed as argument is left out, so leaving out the
    // only holder gives 0.
    EXPECT_EQ(store->accountsWithAccess(), 1);
    EXPECT_EQ(store->accountsWithAccess(ola.slot), 0);

    // A grant never replaces an account's own wrap.
    store->offerGrant(ola.slot, base64Of("sealed-for-ola"));
    EXPECT_TRUE(store->read(ola.slot)->sealedKey.isEmpty());
    store->offerGrant(jan.slot, base64Of("sealed-for-jan"));
    EXPECT_EQ(store->read(jan.slot)->sealedKey, base64Of("sealed-for-jan"));
    // A pending grant counts as access.
    EXPECT_EQ(store->accountsWithAccess(), 2);

    // Taken only while it is the grant the sign-in opened.
    store->takeGrant(jan.slot, base64Of("jan-wrap"), base64Of("another grant"));
    EXPECT_TRUE(store->read(jan.slot)->wrappedKey.isEmpty());
    store->takeGrant(jan.slot, base64Of("jan-wrap"), base64Of("sealed-for-jan"));
    EXPECT_EQ(store->read(jan.slot)->wrappedKey, base64Of("jan-wrap"));
    EXPECT_TRUE(store->read(jan.slot)->sealedKey.isEmpty());

    // clearAccess drops the wrap but keeps the public key.
    store->clearAccess(jan.slot);
    const auto cleared = store->read(jan.slot);
    ASSERT_TRUE(cleared);
    EXPECT_TRUE(cleared->wrappedKey.isEmpty());
    EXPECT_EQ(cleared->publicKey, jan.publicKey) << "the key pair stays for a later grant";
    EXPECT_EQ(store->accountsWithAccess(), 1);
}

TEST_P(SlotStoreTest, AFailedTransactionLeavesNothingAndNamesAreRewrittenInOne)
{
    const KeySlot ola = accountRow(QStringLiteral("u-ola"), QStringLiteral("ola@example.com"), {});
    // The throw rolls back the write and reaches the caller unchanged.
    EXPECT_THROW(store->inTransaction([&] {
        store->write(ola);
        throw std::runtime_error("przerwane");
    }),
        std::runtime_error);
    EXPECT_FALSE(store->read(ola.slot));

    addPatient(QStringLiteral("Zosia"));
    addPatient(QStringLiteral("Staś"));
    // patientIds sees both rows just inserted.
    EXPECT_EQ(store->patientIds().size(), 2);
    // The rolled-back rewrite leaves the names as they were. Only the committed rewrite below
    // prefixes them, so each ends with a single "x:".
    EXPECT_THROW(store->inTransaction([&] {
        store->rewriteNames([](const QString &name) { return QStringLiteral("x:") + name; });
        throw std::runtime_error("przerwane");
    }),
        std::runtime_error);
    store->inTransaction(
        [&] { store->rewriteNames([](const QString &name) { return QStringLiteral("x:") + name; }); });
    QStringList names;
    // An identity rewrite collects the current names without changing them.
    store->rewriteNames([&](const QString &name) {
        names.append(name);
        return name;
    });
    names.sort();
    EXPECT_EQ(names, QStringList({ QStringLiteral("x:Staś"), QStringLiteral("x:Zosia") }));
}

// Every SlotStoreTest runs twice, named after the table it exercises.
INSTANTIATE_TEST_SUITE_P(Both, SlotStoreTest, ::testing::Values(Where::Local, Where::Server),
    [](const ::testing::TestParamInfo<Where> &info) {
        return std::string(info.param == Where::Local ? "LocalFile" : "Server");
    });

TEST(ServerSlotStore, KeepsTheBytesAndReportsTheServersError)
{
    PgTestServer *pg = server();
    ASSERT_TRUE(pg);
    const QString database = uniqueName("slots_");
    const QString url = pg->createDatabase(database);
    PgConnection db;
    ASSERT_EQ(db.connect(url), QString());
    ASSERT_EQ(ServerStore::prepareSchema(db), QString());
    const auto store = KeySlotStore::server(db);
    KeySlot row = accountRow(QStringLiteral("u-ola"), QStringLiteral("ola@example.com"), {});
    row.wrappedKey = base64Of(QByteArray(72, '\x05'));
    store->write(row);
    // bytea holds what the local file's BLOB columns hold: the base 64 text.
    EXPECT_EQ(
        pg->query(database,
            QStringLiteral("SELECT octet_length(salt), octet_length(wrapped_key), public_key IS NOT NULL, "
                           "sealed_key IS NULL, display_name IS NULL FROM key_slots")),
        QStringList { QStringLiteral("24|96|t|t|t") });

    // Dropping the table makes the next read fail on the server.
    pg->query(database, QStringLiteral("DROP TABLE key_slots"));
    try {
        store->read(row.slot);
        ADD_FAILURE() << "a missing table reads";
    } catch (const std::runtime_error &e) {
        // The thrown text equals the connection's last error and carries the server's error code.
        EXPECT_EQ(QString::fromStdString(e.what()), db.lastError());
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("kod 42P01"))) << e.what();
    }
}

// Two computers' first sign-ins at once: the second sees the first's recovery slot and makes none.
TEST(ServerSlotStore, SlotTransactionsOfTwoComputersRunOneAfterTheOther)
{
    PgTestServer *pg = server();
    ASSERT_TRUE(pg);
    const QString url = pg->createDatabase(uniqueName("slots_"));
    PgConnection first;
    PgConnection second;
    ASSERT_EQ(first.connect(url), QString());
    ASSERT_EQ(ServerStore::prepareSchema(first), QString());
    ASSERT_EQ(second.connect(url), QString());
    // made counts recovery slots written; inside counts transaction bodies that ran.
    std::atomic<int> made { 0 };
    std::atomic<int> inside { 0 };
    const auto enrol = [&](PgConnection &db, const char *owner) {
        const auto store = KeySlotStore::server(db);
        // Each thread checks for the recovery slot and creates it when it is absent. The server
        // store has to run the two transactions one after the other for the later one to see the
        // first one's row.
        store->inTransaction([&] {
            ++inside;
            if (!store->read(QStringLiteral("recovery"))) {
                // Long enough for the other one to reach its own look.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                KeySlot recovery = slotRow(QStringLiteral("recovery"), QStringLiteral("recovery"), {});
                recovery.wrappedKey = base64Of(owner);
                store->write(recovery);
                ++made;
            }
        });
    };
    std::thread a([&] { enrol(first, "a"); });
    std::thread b([&] { enrol(second, "b"); });
    a.join();
    b.join();
    // Exactly two bodies ran, so neither was retried, and only one of them wrote the slot.
    EXPECT_EQ(inside.load(), 2);
    EXPECT_EQ(made.load(), 1);
}

// The program on two computers (two data folders) pointed at one server database; the accounts
// live in one directory both reach, as a clinic's accounts do.
class ServerKeySlotsTest : public KeySlotFixture {
protected:
    void enterEnvironment() override
    {
        // The record-key variable is saved and cleared, and restored on leave. Configuration is
        // pointed into the temporary folder.
        savedKey = qgetenv("KORVENA_RECORD_KEY");
        qunsetenv("KORVENA_RECORD_KEY");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        pg = server();
        // Without a server the database URL stays unset, and each test then stops at its
        // ASSERT_TRUE(pg).
        if (!pg)
            return;
        database = uniqueName("klinika_");
        url = pg->createDatabase(database);
        // The program finds the fresh server database through this variable.
        qputenv("KORVENA_DATABASE_URL", url.toUtf8());
    }
    void leaveEnvironment() override
    {
        qunsetenv("KORVENA_DATABASE_URL");
        // A key is restored only when one was set; an empty saved value leaves the variable unset.
        if (!savedKey.isEmpty())
            qputenv("KORVENA_RECORD_KEY", savedKey);
    }

    // Two data folders stand for two computers, and the accounts sit in a third folder that both
    // use.
    QString computerA() const { return dataDir(); }
    QString computerB() const { return dir.filePath(QStringLiteral("drugi")); }
    QString accountsDir() const { return dir.filePath(QStringLiteral("konta")); }

    // Creates the folders when needed, then starts a fresh service for that computer over a
    // backend on the shared accounts folder.
    AuthService &startOn(const QString &computer)
    {
        QDir().mkpath(computer);
        QDir().mkpath(accountsDir());
        return startService(
            std::make_unique<LocalAuthBackend>(accountsDir(), LocalAuthBackend::minimumCost()), 10000,
            computer);
    }

    // Waits for the asynchronous sign-in. The password defaults to the fixture's.
    AuthOutcome signIn(AuthService &service, const QString &email, const QString &password = kPassword)
    {
        return key_slots::await(service.signInWithEmailPassword(email, password), 20000);
    }
    AuthOutcome registerAccount(AuthService &service, const QString &email, const QString &name)
    {
        return key_slots::await(service.registerWithEmailPassword(email, kPassword, name), 20000);
    }

    // The key slots the server holds, one "slot|has own wrap|has grant" line each.
    QStringList serverSlots() const
    {
        // COLLATE "C" sorts by bytes, so the expected lists do not depend on the server's locale.
        return pg->query(database,
            QStringLiteral("SELECT slot, wrapped_key IS NOT NULL, sealed_key IS NOT NULL FROM key_slots "
                           "ORDER BY slot COLLATE \"C\""));
    }
    void expectNoLocalSlots(const QString &computer)
    {
        // The program's database is closed first, then that computer's local key_slots table must
        // read empty.
        DatabaseHelper::instance().close();
        EXPECT_EQ(tableText(QDir(computer).filePath(DatabaseHelper::fileName()), "key_slots"), QString())
            << computer.toStdString();
    }

    QByteArray savedKey;
    PgTestServer *pg = nullptr;
    QString database;
    QString url;
};

TEST_F(ServerKeySlotsTest, TheOwnersSlotsLiveOnTheServerAndItSeesNoNameOrRecord)
{
    ASSERT_TRUE(pg);
    AuthService &a = startOn(computerA());
    // With the URL set, the program keeps its rows on the server.
    ASSERT_TRUE(DatabaseHelper::instance().usesServer()) << "the rows are not on the server";
    const AuthOutcome out
        = registerAccount(a, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak"));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    // The first account on an empty server opens the records and receives a recovery code.
    EXPECT_EQ(a.recordAccess(), RecordAccess::Open);
    const QString code = a.pendingRecoveryCode();
    ASSERT_FALSE(code.isEmpty());
    // The server holds two slots, each with its own wrap and no grant.
    EXPECT_EQ(serverSlots(),
        QStringList({ QStringLiteral("account:%1|t|f").arg(out.user.uid), QStringLiteral("recovery|t|f") }));

    const QString name = QStringLiteral("Bożydar Gżegżółka");
    const QString record = QStringLiteral(
        "{\"name\":\"Bożydar Gżegżółka\",\"diagnosis\":\"dyspraksja wzrokowo-przestrzenna\"}");
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(name, record).ok());
    // The record reads back in clear through the program.
    const auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, name);
    EXPECT_EQ(row->dataJson, record);

    QString error;
    // The dump is the server's own copy of the database, so it shows exactly what the server
    // stores.
    const QByteArray dump = pg->dump(database, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(dump.contains("key_slots")) << "the dump holds the tables";
    // Only the address fragment may appear, because account slots keep the email; no name or
    // record word may.
    for (const char *word : { "Bożydar", "Gżegżółka", "dyspraksja", "wzrokowo", "ola@example" })
        EXPECT_EQ(dump.contains(word), QByteArray(word) == "ola@example") << word;
    // The recovery code appears in the dump neither with nor without its dashes.
    EXPECT_FALSE(dump.contains(QString(code).remove(QLatin1Char('-')).toLatin1()));
    expectNoLocalSlots(computerA());
}

TEST_F(ServerKeySlotsTest, AGrantOnOneComputerOpensTheRecordsOnTheOtherUntilRevoked)
{
    ASSERT_TRUE(pg);
    QString olaUid;
    {
        AuthService &a = startOn(computerA());
        const AuthOutcome ola
            = registerAccount(a, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak"));
        ASSERT_TRUE(ola.ok) << ola.message.toStdString();
        olaUid = ola.user.uid;
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    // Jan registers on the second computer: the server's slots make him wait there too.
    QString janUid;
    {
        AuthService &b = startOn(computerB());
        const AuthOutcome jan
            = registerAccount(b, QStringLiteral("jan@example.com"), QStringLiteral("Jan Kowalski"));
        ASSERT_TRUE(jan.ok) << jan.message.toStdString();
        // The server already holds slots, so the second account is not first and has to wait for a
        // grant there as well.
        EXPECT_EQ(b.recordAccess(), RecordAccess::Waiting);
        EXPECT_TRUE(b.pendingRecoveryCode().isEmpty()) << "only the owner's first sign-in makes a code";
        janUid = jan.user.uid;
    }
    {
        AuthService &a = startOn(computerA());
        ASSERT_TRUE(signIn(a, QStringLiteral("ola@example.com")).ok);
        EXPECT_EQ(a.recordAccess(), RecordAccess::Open);
        // The owner is listed first, then the new account without access.
        const QList<AccountAccess> accounts = key_slots::await(a.accounts(), 20000);
        ASSERT_EQ(accounts.size(), 2);
        EXPECT_EQ(accounts.at(1).email, QStringLiteral("jan@example.com"));
        EXPECT_FALSE(accounts.at(1).hasAccess);
        // An empty string means the grant succeeded.
        EXPECT_EQ(key_slots::await(a.grantAccess(janUid), 20000), QString());
    }
    {
        AuthService &b = startOn(computerB());
        ASSERT_TRUE(signIn(b, QStringLiteral("jan@example.com")).ok);
        // The grant made on the first computer opens the records on the second.
        EXPECT_EQ(b.recordAccess(), RecordAccess::Open);
        const auto row = onlyRow();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->name, kChild);
        EXPECT_EQ(row->dataJson, kRecord);
        // Ola's own slot opens here as well, and she revokes Jan from this computer.
        AuthService &again = startOn(computerB());
        ASSERT_TRUE(signIn(again, QStringLiteral("ola@example.com")).ok);
        EXPECT_EQ(again.recordAccess(), RecordAccess::Open);
        // Revoking one's own access is refused with a message, while revoking the other account
        // succeeds.
        EXPECT_FALSE(key_slots::await(again.revokeAccess(olaUid), 20000).isEmpty());
        EXPECT_EQ(key_slots::await(again.revokeAccess(janUid), 20000), QString());
    }
    {
        AuthService &a = startOn(computerA());
        ASSERT_TRUE(signIn(a, QStringLiteral("jan@example.com")).ok);
        // After the revocation the account waits again and the record key stays locked.
        EXPECT_EQ(a.recordAccess(), RecordAccess::Waiting);
        EXPECT_TRUE(EncryptionHelper::isLocked());
    }
    // The revoked slot keeps its row with no wrap and no grant. The list is sorted because
    // serverSlots orders by bytes.
    QStringList expected { QStringLiteral("account:%1|f|f").arg(janUid),
        QStringLiteral("account:%1|t|f").arg(olaUid), QStringLiteral("recovery|t|f") };
    expected.sort();
    EXPECT_EQ(serverSlots(), expected);
    expectNoLocalSlots(computerA());
    expectNoLocalSlots(computerB());
}

TEST_F(ServerKeySlotsTest, ARecoveryOrAPasswordChangeOnOneComputerHoldsOnTheOther)
{
    ASSERT_TRUE(pg);
    QString code;
    {
        AuthService &a = startOn(computerA());
        ASSERT_TRUE(registerAccount(a, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        code = a.pendingRecoveryCode();
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    const QString recovered = QStringLiteral("po-odzyskaniu-1");
    {
        AuthService &b = startOn(computerB());
        // A wrong recovery code fails.
        EXPECT_FALSE(
            key_slots::await(b.recoverWithCode(QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"),
                                 QStringLiteral("cokolwiek")),
                20000)
                .ok);
        // The session comes from the shared accounts folder, so the second computer already has a
        // current user.
        ASSERT_TRUE(b.currentUser()) << "the session of the accounts' directory";
        // A successful recovery sets the new password and issues a fresh code.
        const AuthOutcome out = key_slots::await(b.recoverWithCode(code, recovered), 20000);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_NE(b.pendingRecoveryCode(), code);
        ASSERT_TRUE(onlyRow());
    }
    const QString changed = QStringLiteral("zmienione-haslo-2");
    {
        AuthService &a = startOn(computerA());
        // The password from before the recovery no longer signs in.
        EXPECT_FALSE(signIn(a, QStringLiteral("ola@example.com")).ok) << "the old password is gone";
        ASSERT_TRUE(signIn(a, QStringLiteral("ola@example.com"), recovered).ok);
        EXPECT_EQ(a.recordAccess(), RecordAccess::Open);
        EXPECT_FALSE(key_slots::await(a.recoverWithCode(code, QStringLiteral("inne")), 20000).ok)
            << "the old code is spent everywhere";
        const AuthOutcome out = key_slots::await(a.changePassword(recovered, changed), 20000);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
    }
    {
        AuthService &b = startOn(computerB());
        ASSERT_TRUE(signIn(b, QStringLiteral("ola@example.com"), changed).ok);
        EXPECT_EQ(b.recordAccess(), RecordAccess::Open);
        const auto row = onlyRow();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->dataJson, kRecord);
    }
    // An account slot and a recovery slot: neither recovery nor the password change left an extra
    // slot behind.
    EXPECT_EQ(serverSlots().size(), 2) << "no pending wrap left behind";
    expectNoLocalSlots(computerA());
    expectNoLocalSlots(computerB());
}

// A clinic that kept its records in one computer's file moves them to the server: the slots copied
// with them open the records there, on any computer.
TEST_F(ServerKeySlotsTest, SlotsCopiedFromTheLocalFileOpenTheRecordsOnTheServer)
{
    ASSERT_TRUE(pg);
    // Without the URL the program keeps its rows in the first computer's local file.
    qunsetenv("KORVENA_DATABASE_URL");
    QString code;
    {
        AuthService &a = startOn(computerA());
        ASSERT_FALSE(DatabaseHelper::instance().usesServer());
        ASSERT_TRUE(registerAccount(a, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        code = a.pendingRecoveryCode();
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    DatabaseHelper::instance().close();
    // The local database is closed before migrateTo copies the rows and both slots to the server.
    const migrate::Outcome copied = migrate::migrateTo(computerA(), url);
    ASSERT_TRUE(copied.ok()) << copied.error.toStdString();
    // One account slot and one recovery slot are copied.
    EXPECT_EQ(copied.keySlots, 2);

    qputenv("KORVENA_DATABASE_URL", url.toUtf8());
    AuthService &b = startOn(computerB());
    ASSERT_TRUE(DatabaseHelper::instance().usesServer());
    ASSERT_TRUE(signIn(b, QStringLiteral("ola@example.com")).ok);
    EXPECT_EQ(b.recordAccess(), RecordAccess::Open);
    auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, kChild);
    EXPECT_EQ(row->dataJson, kRecord);

    // The copied recovery slot opens too.
    const AuthOutcome recovered
        = key_slots::await(b.recoverWithCode(code, QStringLiteral("nowe-haslo-3")), 20000);
    ASSERT_TRUE(recovered.ok) << recovered.message.toStdString();
    row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dataJson, kRecord);
    expectNoLocalSlots(computerB());
}

// Rows that an earlier version saved on the server with the key file of computer A: its first sign-in
// under key slots adopts that key, encrypts the names on the server, and removes the file only once
// every row on the server reads with it.
TEST_F(ServerKeySlotsTest, TheKeyFileOfAnEarlierVersionGoesOnceEveryRowOnTheServerReads)
{
    ASSERT_TRUE(pg);
    // The inserts below run before any account exists, with the key file written on the first
    // computer.
    const QString keyFile = writeLegacyKey(computerA(), "OldVersionKey-0123456789abcdefgh");
    const QString name = QStringLiteral("Bronisława Kwiatkowska");
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(DatabaseHelper::instance()
                        .insertPatientSync(name + QString::number(i), QStringLiteral("{\"n\":%1}").arg(i))
                        .ok());
    DatabaseHelper::instance().close();
    qunsetenv("KORVENA_RECORD_KEY");
    // A row added directly on the server that the legacy key cannot read. Its presence keeps the
    // key file, as the check after registration shows.
    pg->query(database,
        QStringLiteral("INSERT INTO patients (name, data_json, created_at) VALUES "
                       "('X', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=', '2020-01-01T00:00:00.000')"));
    ASSERT_TRUE(pg->dump(database).contains("Bronisława")) << "names were kept in clear before";

    {
        AuthService &a = startOn(computerA());
        const AuthOutcome out
            = registerAccount(a, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak"));
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(a.recordAccess(), RecordAccess::Open);
        EXPECT_TRUE(QFile::exists(keyFile)) << "a row on the server does not read with it";
        const auto rows = DatabaseHelper::instance().getAllPatientsSync();
        ASSERT_TRUE(rows.ok()) << rows.error.toStdString();
        // All three rows are listed, but only the two written through the program come back with
        // the expected names.
        ASSERT_EQ(rows.value.size(), 3);
        int named = 0;
        for (const PatientRow &row : rows.value)
            named += row.name.startsWith(name) ? 1 : 0;
        EXPECT_EQ(named, 2);
    }
    EXPECT_FALSE(pg->dump(database).contains("Bronisława")) << "names are encrypted on the server too";

    // With the unreadable row gone, the next unlock finds that every row reads and removes the key
    // file.
    pg->query(database, QStringLiteral("DELETE FROM patients WHERE data_json LIKE 'AAAA%'"));
    AuthService &later = startOn(computerA());
    ASSERT_TRUE(key_slots::await(later.unlock(kPassword), 20000).ok);
    EXPECT_FALSE(QFile::exists(keyFile));
    expectNoLocalSlots(computerA());
}

} // namespace
} // namespace korvena
