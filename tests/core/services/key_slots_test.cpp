// The records' key kept only wrapped: each therapist's password, the recovery code, grants between
// accounts, the move from an earlier version's key file, and what a copied folder gives away.
#include "core/services/key_slot_fixture.h"
#include "core/services/local_auth_backend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

namespace korvena {
namespace {

using namespace key_slots;

// Fixes the wait at 20 seconds for every call awaited in this file. When the future does not
// finish in time, the fixture's EXPECT fails and a default-constructed value comes back, so the
// following ASSERT on `.ok` or on a list size fails the test instead of hanging it.
template <typename T> T await(QFuture<T> future)
{
    return key_slots::await(std::move(future), 20000);
}

// Runs every test against LocalAuthBackend on the fixture's temporary data folder, with no record
// key configured, so the records' key exists only in the wrapped slots.
class KeySlotsTest : public KeySlotFixture {
protected:
    // Overrides the fixture's step: it remembers the record key the process had before clearing
    // it, and it moves the settings file into this test's temporary directory so that a remembered
    // sign-in cannot leak from one test into the next.
    void enterEnvironment() override
    {
        savedKey = qgetenv("KORVENA_RECORD_KEY");
        qunsetenv("KORVENA_RECORD_KEY");
        // The config folder lives inside `dir`, so it is removed together with the data folder
        // after each test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    }
    // Puts back only a non-empty saved key. When none was saved, the variable is left as the test
    // left it, so a test that sets a key clears it itself at its end.
    void leaveEnvironment() override
    {
        if (!savedKey.isEmpty())
            qputenv("KORVENA_RECORD_KEY", savedKey);
    }

    // A fresh run of the program: nothing in memory, the files as they are.
    AuthService &startRun(std::unique_ptr<AuthBackend> backend = {})
    {
        // Each run gets a new backend over the same data folder, so accounts persist in its files
        // between runs while nothing persists in memory.
        if (!backend)
            backend = std::make_unique<LocalAuthBackend>(dataDir(), LocalAuthBackend::minimumCost());
        // Ten seconds for the first authStateChanged after initialize, which the fixture waits for
        // before handing back the service.
        return startService(std::move(backend), 10000);
    }

    // Every account in this file uses kPassword. Callers read `.ok`, and read `.user.uid` when
    // they need the account's uid later.
    AuthOutcome registerAccount(AuthService &service, const QString &email, const QString &name)
    {
        return await(service.registerWithEmailPassword(email, kPassword, name));
    }

    // The record key found on entering the test; it is empty when none was set.
    QByteArray savedKey;
};

// Registering into an empty folder makes that account the holder of the records' key, opens the
// records and issues one recovery code.
TEST_F(KeySlotsTest, FirstAccountOwnsTheFolderAndSeesItsRecoveryCodeOnce)
{
    AuthService &service = startRun();
    const AuthOutcome out
        = registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak"));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    // The code is held only until it is acknowledged.
    const QString code = service.pendingRecoveryCode();
    // Eight groups of four characters joined by dashes. The characters are digits and capital
    // letters, leaving out I, L, O and U.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-HJKMNP-TV-Z]{4}-){7}[0-9A-HJKMNP-TV-Z]{4}$"))
                    .match(code)
                    .hasMatch())
        << code.toStdString();
    // After acknowledgement the service no longer hands out the code.
    service.acknowledgeRecoveryCode();
    EXPECT_TRUE(service.pendingRecoveryCode().isEmpty());
    // The slot rows, read as text straight from SQLite, must not carry the code's characters. The
    // search strips the dashes from the code first.
    EXPECT_FALSE(tableText(dbPath(), "key_slots").contains(QString(code).remove(QLatin1Char('-'))));

    // The write and the read both go through the open key, so a matching round trip shows that the
    // slot really opened the key.
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    const auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, kChild);
    EXPECT_EQ(row->dataJson, kRecord);
    // No key file is written beside the database; the key lives only wrapped in the slots.
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath(EncryptionHelper::keyFileName())));
}

// The first block registers and saves a row. The second run starts with only the files that the
// first run left behind.
TEST_F(KeySlotsTest, RestartIsLockedUntilThePasswordAndAWrongOneChangesNothing)
{
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    // startRun destroys the previous service, so the block's reference is no longer usable after
    // this call.
    AuthService &service = startRun();
    // The sign-in is remembered across the restart, but the records are not opened by that alone.
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_TRUE(EncryptionHelper::isLocked());
    // Locked: nothing may be written, not even in the clear.
    const auto refused
        = DatabaseHelper::instance().insertPatientSync(QStringLiteral("Jan"), QStringLiteral("{}"));
    // While locked, the database helper refuses the write and returns its own locked error text.
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, DatabaseHelper::lockedError());

    // A snapshot taken outside the program's connection, so the wrong-password attempt can be
    // compared with it row for row.
    const QString slotsBefore = tableText(dbPath(), "key_slots");
    const AuthOutcome wrong = await(service.unlock(QStringLiteral("zle-haslo")));
    EXPECT_FALSE(wrong.ok);
    // The wrong-password message, as the service words it.
    EXPECT_EQ(wrong.message, QStringLiteral("Błędne hasło."));
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    // A wrong password must not rewrite, add or remove any slot.
    EXPECT_EQ(tableText(dbPath(), "key_slots"), slotsBefore);

    const AuthOutcome right = await(service.unlock(kPassword));
    ASSERT_TRUE(right.ok) << right.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    // The recovery code is shown only when it is made.
    EXPECT_TRUE(service.pendingRecoveryCode().isEmpty()) << "the code is shown only when it is made";
    const auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, kChild);
    EXPECT_EQ(row->dataJson, kRecord);

    // The idle lock: the key leaves, a queued write still lands first.
    service.lock();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    // Awaiting a read that goes through the database queue waits for everything queued ahead of
    // it. The isLocked check below therefore sees the state after the queue has passed the lock.
    await(DatabaseHelper::instance().getAllPatients());
    EXPECT_TRUE(EncryptionHelper::isLocked());
}

// Shows that the files alone, without a password, yield neither the child's name nor the record,
// whether they are read raw or through the program.
TEST_F(KeySlotsTest, ACopiedFolderReadsNothingWithoutAPassword)
{
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    // Closes the connection before copying, so that the copy includes what the connection had
    // written.
    DatabaseHelper::instance().close();
    // Another computer: the folder's files and no password.
    QTemporaryDir copy;
    // Copies only the plain files at the top level of the data folder.
    QDirIterator it(dataDir(), QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        ASSERT_TRUE(QFile::copy(from, copy.filePath(QFileInfo(from).fileName())));
    }
    // Searches the raw bytes of every copied file, the database journals included, for the name in
    // UTF-8 and for one word of the record.
    for (const QString &name : QDir(copy.path()).entryList(QDir::Files)) {
        QFile file(copy.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(kChild.toUtf8())) << name.toStdString();
        EXPECT_FALSE(bytes.contains("zaburzenia")) << name.toStdString();
    }
    // Points the program at the copy and forgets any key in memory, just as a new process on
    // another computer would start.
    AppConfig::setDataDirectory(copy.path());
    EncryptionHelper::resetForTesting();
    // The read itself succeeds and finds the one row; the next checks only concern what it
    // decrypts to.
    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value.size(), 1);
    // The decryption is tried and gives back the stored text: neither the name nor the record.
    EXPECT_NE(rows.value.first().name, kChild);
    EXPECT_NE(rows.value.first().dataJson, kRecord);
    EXPECT_FALSE(rows.value.first().dataJson.contains(QStringLiteral("zaburzenia")));
    DatabaseHelper::instance().close();
    // Switches back to the test's own folder so that TearDown closes and cleans up the right
    // place.
    AppConfig::setDataDirectory(dataDir());
}

// A second account on a folder that already has a key holder starts in Waiting. It reaches Open
// only through the holder's grant, and revoking the grant puts it back in Waiting.
TEST_F(KeySlotsTest, ALaterAccountWaitsUntilGrantedAndLosesAccessWhenRevoked)
{
    AuthService &first = startRun();
    ASSERT_TRUE(registerAccount(first, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
    // The uid is kept for the later checks that an account cannot revoke its own access.
    const QString olaUid = first.currentUser()->uid;
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    first.signOut();
    // The result of the wait is not checked; registering the next account relies on the sign-out
    // having landed.
    QTest::qWaitFor([&] { return !first.currentUser(); }, 5000);

    // Registers the second account on the same service. Because a key holder already exists, this
    // account gets no slot of its own.
    const AuthOutcome jan
        = registerAccount(first, QStringLiteral("jan@example.com"), QStringLiteral("Jan Kowalski"));
    ASSERT_TRUE(jan.ok) << jan.message.toStdString();
    EXPECT_EQ(first.recordAccess(), RecordAccess::Waiting);
    // No recovery code is issued, because this account created no key.
    EXPECT_TRUE(first.pendingRecoveryCode().isEmpty());
    EXPECT_TRUE(EncryptionHelper::isLocked());
    EXPECT_FALSE(
        DatabaseHelper::instance().insertPatientSync(QStringLiteral("Jan"), QStringLiteral("{}")).ok());
    const QString janUid = jan.user.uid;
    // The waiting account cannot approve itself or anyone.
    EXPECT_FALSE(await(first.grantAccess(janUid)).isEmpty());

    // Ola approves Jan from her own sign-in.
    AuthService &second = startRun();
    ASSERT_TRUE(await(second.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    const QList<AccountAccess> accounts = await(second.accounts());
    // The list holds both accounts, with the key holder first and the new account second.
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_TRUE(accounts.at(0).hasAccess);
    EXPECT_EQ(accounts.at(1).email, QStringLiteral("jan@example.com"));
    EXPECT_FALSE(accounts.at(1).hasAccess);
    // An empty string from grantAccess or revokeAccess means success; any text is the refusal
    // message.
    EXPECT_EQ(await(second.grantAccess(janUid)), QString());
    EXPECT_FALSE(await(second.revokeAccess(olaUid)).isEmpty()) << "nobody revokes their own access";

    // A new process signs in as the granted account and finds the records open with its own
    // password.
    AuthService &third = startRun();
    ASSERT_TRUE(await(third.signInWithEmailPassword(QStringLiteral("jan@example.com"), kPassword)).ok);
    EXPECT_EQ(third.recordAccess(), RecordAccess::Open);
    auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dataJson, kRecord);
    // The grant became Jan's own slot: a restart opens with his password alone.
    AuthService &fourth = startRun();
    // With no sign-in call, the remembered account from the previous run opens with the password
    // alone, which shows that the grant was stored as a slot under that password.
    ASSERT_TRUE(await(fourth.unlock(kPassword)).ok);
    EXPECT_EQ(fourth.recordAccess(), RecordAccess::Open);

    AuthService &fifth = startRun();
    ASSERT_TRUE(await(fifth.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    // The key holder removes the second account's access.
    EXPECT_EQ(await(fifth.revokeAccess(janUid)), QString());
    // Even with the second account revoked, the holder's own revoke is refused, because that would
    // leave no account able to open the records.
    EXPECT_FALSE(await(fifth.revokeAccess(olaUid)).isEmpty()) << "the last account with access stays";

    AuthService &sixth = startRun();
    ASSERT_TRUE(await(sixth.signInWithEmailPassword(QStringLiteral("jan@example.com"), kPassword)).ok);
    // The revoked account signs in but falls back to Waiting, with the key closed.
    EXPECT_EQ(sixth.recordAccess(), RecordAccess::Waiting);
    EXPECT_TRUE(EncryptionHelper::isLocked());
}

// The recovery code is tried against a restarted, locked service. A wrong code changes nothing.
// The right code, even retyped, opens the records, sets the new password, and issues a fresh code
// that replaces the spent one.
TEST_F(KeySlotsTest, TheRecoveryCodeOpensTheRecordsSetsANewPasswordAndIsReplaced)
{
    QString code;
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        // Taken before the block ends, because the code is only held by that run.
        code = service.pendingRecoveryCode();
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    AuthService &service = startRun();
    const QString slotsBefore = tableText(dbPath(), "key_slots");
    // A well-formed code that is not the one issued.
    const AuthOutcome wrong = await(service.recoverWithCode(
        QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"), QStringLiteral("nowe-haslo")));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, QStringLiteral("Kod odzyskiwania jest nieprawidłowy."));
    // A rejected code must leave the slot rows untouched.
    EXPECT_EQ(tableText(dbPath(), "key_slots"), slotsBefore);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);

    // Typed in lower case and without dashes, as people copy codes.
    const AuthOutcome right = await(
        service.recoverWithCode(code.toLower().remove(QLatin1Char('-')), QStringLiteral("nowe-haslo")));
    ASSERT_TRUE(right.ok) << right.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    // A successful recovery issues a new code straight away, different from the one just used.
    const QString fresh = service.pendingRecoveryCode();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, code);
    ASSERT_TRUE(onlyRow());
    EXPECT_EQ(onlyRow()->dataJson, kRecord);

    AuthService &later = startRun();
    // The recovery replaced the platform password too, so the old one no longer signs in.
    EXPECT_FALSE(await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    // The replaced code no longer opens anything.
    EXPECT_FALSE(await(later.recoverWithCode(code, QStringLiteral("inne-haslo"))).ok)
        << "the old code is spent";
    ASSERT_TRUE(
        await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), QStringLiteral("nowe-haslo")))
            .ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
}

// Works on a KeyVault directly, outside AuthService, and compares the slot rows before and after a
// password change.
TEST_F(KeySlotsTest, ChangingThePasswordRewrapsTheSlot)
{
    AuthService &service = startRun();
    ASSERT_TRUE(registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
    // Copies the user, because the vault calls below take it by value from here on.
    const AuthUser user = *service.currentUser();
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());

    // A second vault over the same database. It needs no service, because it works on the stored
    // slots and the given user.
    KeyVault vault(KeyVault::minimumCost());
    const QString before = tableText(dbPath(), "key_slots");
    // A wrong current password throws AuthException before anything is written.
    EXPECT_THROW(vault.changePassword(
                     user, QStringLiteral("zle-haslo"), nullptr, QStringLiteral("nowe-haslo"), nullptr),
        AuthException);
    EXPECT_EQ(tableText(dbPath(), "key_slots"), before);
    // The right current password rewraps the slot, so the stored rows change.
    vault.changePassword(user, kPassword, nullptr, QStringLiteral("nowe-haslo"), nullptr);
    EXPECT_NE(tableText(dbPath(), "key_slots"), before);

    // Drops the key from memory, so that open must unwrap the slot again.
    vault.forget();
    // After the change, the old password no longer opens the slot.
    EXPECT_THROW(vault.open(user, kPassword), AuthException);
    EXPECT_EQ(vault.open(user, QStringLiteral("nowe-haslo")).access, KeyVault::Access::Open);
    ASSERT_TRUE(onlyRow());
    EXPECT_EQ(onlyRow()->dataJson, kRecord);
}

// Where a password change can break off: the platform refuses it, the platform takes it but the slot's
// last write fails, or the platform takes it and its answer is lost.
enum class Break { Nowhere, PlatformRefuses, SlotWriteFails, AnswerLost };

// A local backend that breaks off a password change at one of the Break points. It is used to
// check that each point leaves exactly one password working for both sign-in and the records.
class BreakingBackend : public LocalAuthBackend {
public:
    BreakingBackend(const QString &dir, Break at)
        : LocalAuthBackend(dir, LocalAuthBackend::minimumCost())
        , m_at(at)
    {
    }
    // Overrides the step that gives the platform its new password.
    void updatePreparedPassword(
        const AuthUser &user, const QString &newPassword, const PasswordKey &prepared) override
    {
        // Throws before the platform stores anything, so both the platform and the slot keep the
        // old password.
        if (m_at == Break::PlatformRefuses)
            throw AuthException(QStringLiteral("requires-recent-login"), QStringLiteral("Log in again."));
        // From here on the platform holds the new password.
        LocalAuthBackend::updatePreparedPassword(user, newPassword, prepared);
        // A TEMP trigger exists only on the connection that made it, so it aborts every insert
        // into key_slots that this run makes after the platform update. Closing the connection at
        // the next startRun removes it.
        if (m_at == Break::SlotWriteFails)
            DatabaseHelper::instance().withConnectionForTesting([](sqlite3 *db) {
                sqlite3_exec(db,
                    "CREATE TEMP TRIGGER no_slot_writes BEFORE INSERT ON main.key_slots "
                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                    nullptr, nullptr, nullptr);
            });
        // The platform already holds the new password, but the caller sees a network failure, just
        // as when an answer is lost.
        if (m_at == Break::AnswerLost)
            throw AuthException(QStringLiteral("network-request-failed"), QStringLiteral("A network error."));
    }

private:
    Break m_at;
};

// One row of the parameter table: where the change breaks, what the call reports, and which
// password works afterwards.
struct BreakCase {
    const char *name;
    Break at;
    // The expected value of `changePassword(...).ok`.
    bool reportsSuccess;
    bool newPasswordHolds; // else the old one does
};

// Lets gtest print a parameter by its short name, not as raw bytes.
void PrintTo(const BreakCase &c, std::ostream *os)
{
    *os << c.name;
}

// Inherits KeySlotsTest's environment and data folder and adds the BreakCase parameter.
class PasswordChangeTest : public KeySlotsTest, public ::testing::WithParamInterface<BreakCase> { };

// Whatever the break, the account ends with a single working password, and that password both
// signs in and opens the records.
TEST_P(PasswordChangeTest, EndsWithOnePasswordThatSignsInAndOpensTheRecords)
{
    const BreakCase c = GetParam();
    const QString fresh = QStringLiteral("nowe-haslo-7");
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    // The remembered account from the block above, with the breaking backend, unlocked with the
    // first password.
    AuthService &service = startRun(std::make_unique<BreakingBackend>(dataDir(), c.at));
    ASSERT_TRUE(await(service.unlock(kPassword)).ok);

    // A wrong current password changes nothing anywhere.
    const QString slotRows = tableText(dbPath(), "key_slots");
    // The local backend keeps its accounts in a SQLite file with a `users` table, snapshotted here
    // just like the slots.
    const QString accounts
        = tableText(QDir(dataDir()).filePath(LocalAuthBackend::accountsFileName()), "users");
    // The current password is checked before any break point is reached, so this refusal is the
    // same in every case.
    const AuthOutcome wrong = await(service.changePassword(QStringLiteral("zle-haslo"), fresh));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, QStringLiteral("Błędne hasło."));
    EXPECT_EQ(tableText(dbPath(), "key_slots"), slotRows);
    EXPECT_EQ(tableText(QDir(dataDir()).filePath(LocalAuthBackend::accountsFileName()), "users"), accounts);

    const AuthOutcome out = await(service.changePassword(kPassword, fresh));
    EXPECT_EQ(out.ok, c.reportsSuccess) << out.message.toStdString();
    // The key stays in memory whatever happens to the stored password or the slot.
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open) << "a change keeps the records open";
    if (c.at == Break::PlatformRefuses)
        EXPECT_EQ(tableText(dbPath(), "key_slots"), slotRows) << "a refused change leaves no wraps behind";

    // For example, answer_lost reports failure yet the new password holds, so `gone` is the first
    // password and must now be refused.
    const QString holds = c.newPasswordHolds ? fresh : kPassword;
    const QString gone = c.newPasswordHolds ? kPassword : fresh;
    AuthService &later = startRun();
    // A new run with the plain local backend, so nothing breaks from here on.
    const AuthOutcome refused = await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), gone));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("Błędne hasło."));
    const AuthOutcome signedIn
        = await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), holds));
    ASSERT_TRUE(signedIn.ok) << signedIn.message.toStdString();
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
    ASSERT_TRUE(onlyRow());
    EXPECT_EQ(onlyRow()->dataJson, kRecord);
    EXPECT_FALSE(tableText(dbPath(), "key_slots").contains(QStringLiteral("pending")))
        << "the sign-in settled which wraps stay";

    // The idle lock and a restart open with the same password alone.
    AuthService &again = startRun();
    // The password that did not survive must fail the unlock as well as the sign-in.
    EXPECT_FALSE(await(again.unlock(gone)).ok);
    ASSERT_TRUE(await(again.unlock(holds)).ok);
    EXPECT_EQ(again.recordAccess(), RecordAccess::Open);
}

// The four breaks. A slot write that fails after the platform took the password still reports
// success, with the new password holding. A lost answer reports failure, yet the new password
// holds. Only the platform's refusal keeps the old password. The lambda names each instance after
// its case.
INSTANTIATE_TEST_SUITE_P(Breaks, PasswordChangeTest,
    ::testing::Values(BreakCase { "completes", Break::Nowhere, true, true },
        BreakCase { "platform_refuses", Break::PlatformRefuses, false, false },
        BreakCase { "slot_write_fails", Break::SlotWriteFails, true, true },
        BreakCase { "answer_lost", Break::AnswerLost, false, true }),
    [](const ::testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

// The salt of a stored password hash ("$kv1$ops$mem$salt$verifier") and of the account's slot.
QString hashSalt(const QString &accountsPath)
{
    // The whole table is flattened into fields split on '|', so rows and columns are searched
    // together and the first matching field wins. There is one account when this is called.
    const QStringList lines = tableText(accountsPath, "users").split(QLatin1Char('|'));
    for (const QString &field : lines) {
        // Splitting "$kv1$ops$mem$salt$verifier" on '$' gives an empty first part, so index 4 is
        // the salt.
        if (field.startsWith(QLatin1String("$kv1$")))
            return field.split(QLatin1Char('$')).value(4);
        // A libsodium argon2id string is reported as the marker "earlier" rather than as a salt.
        if (field.startsWith(QLatin1String("$argon2id$")))
            return QStringLiteral("earlier");
    }
    // Empty when no field looks like either form.
    return {};
}

// Takes the first key_slots row whose second column reads "account" and returns its sixth column.
// This depends on the column order of that table.
QString slotSalt(const QString &dbPath)
{
    for (const QString &line : tableText(dbPath, "key_slots").split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.value(1) == QLatin1String("account"))
            return fields.value(5);
    }
    return {};
}

// One derivation per sign-in: the account's stored check and its slot share a salt and cost. An
// account of an earlier version (libsodium's hash string, a slot of its own salt) still signs in and
// is brought to that form by the sign-in.
TEST_F(KeySlotsTest, AnEarlierAccountStillSignsInAndIsUpgradedToOneDerivation)
{
    // The backend's accounts database in the data folder, which holds the stored password hashes.
    const QString accountsPath = QDir(dataDir()).filePath(LocalAuthBackend::accountsFileName());
    AuthUser user;
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        user = *service.currentUser();
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
        // Right after registration, the hash and the slot already carry the same salt.
        EXPECT_EQ(hashSalt(accountsPath), slotSalt(dbPath())) << "a new account shares at once";
    }
    // As an earlier version left it.
    {
        // crypto_pwhash_str writes a NUL-terminated hash string of at most crypto_pwhash_STRBYTES
        // bytes. With the minimum limits it stays quick in a test.
        char old[crypto_pwhash_STRBYTES];
        const QByteArray utf8 = kPassword.toUtf8();
        ASSERT_EQ(crypto_pwhash_str(old, utf8.constData(), std::size_t(utf8.size()),
                      crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
            0);
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(accountsPath).constData(), &db), SQLITE_OK);
        sqlite3_stmt *stmt = nullptr;
        // There is no WHERE clause; only the one account exists.
        sqlite3_prepare_v2(db, "UPDATE users SET password_hash = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, old, -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        KeyVault vault(KeyVault::minimumCost());
        // While the hash is in the earlier form, a change to the same password rewrites the
        // account slot. Its salt is taken as `before` below.
        vault.changePassword(user, kPassword, nullptr, kPassword, nullptr);
        vault.forget();
    }
    const QString before = slotSalt(dbPath());
    EXPECT_EQ(hashSalt(accountsPath), QStringLiteral("earlier"));

    AuthService &service = startRun();
    const AuthOutcome out
        = await(service.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_EQ(onlyRow()->dataJson, kRecord);
    // The sign-in gave the slot a new salt, the same one now stored in the hash.
    EXPECT_NE(slotSalt(dbPath()), before);
    EXPECT_EQ(hashSalt(accountsPath), slotSalt(dbPath()));

    // From here on the slot opens with the sign-in's own key: the same salt again, and still the records.
    AuthService &later = startRun();
    ASSERT_TRUE(await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
    EXPECT_EQ(onlyRow()->dataJson, kRecord);
    EXPECT_EQ(hashSalt(accountsPath), slotSalt(dbPath()));
    // After the upgrade a wrong password is still refused by unlock.
    EXPECT_FALSE(await(later.unlock(QStringLiteral("zle-haslo"))).ok);
}

// Signed out, the password forgotten: the recovery code from the sign-in page sets it and opens the
// records; a wrong code or another address changes nothing.
TEST_F(KeySlotsTest, RecoveryWhileSignedOutSetsThePasswordAndOpensTheRecords)
{
    // Filled inside the block, because only the registering run shows the code.
    QString code;
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        code = service.pendingRecoveryCode();
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
        // Signs out, so that the next run starts with nobody remembered.
        service.signOut();
        QTest::qWaitFor([&] { return !service.currentUser(); }, 5000);
    }
    AuthService &service = startRun();
    ASSERT_FALSE(service.currentUser());
    const QString slotRows = tableText(dbPath(), "key_slots");
    const QString fresh = QStringLiteral("nowe-haslo-8");

    // Three refusals follow, each with its own message: an unknown code, an address with no
    // account, and a new password too short. None of them may touch the slots or sign anyone in.
    const AuthOutcome wrongCode = await(service.recoverSignedOut(
        QStringLiteral("ola@example.com"), QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"), fresh));
    EXPECT_EQ(wrongCode.message, QStringLiteral("Kod odzyskiwania jest nieprawidłowy."));
    const AuthOutcome nobody
        = await(service.recoverSignedOut(QStringLiteral("ewa@example.com"), code, fresh));
    EXPECT_EQ(nobody.message, QStringLiteral("Nie znaleziono użytkownika o tym adresie e-mail."));
    const AuthOutcome weak
        = await(service.recoverSignedOut(QStringLiteral("ola@example.com"), code, QStringLiteral("abc")));
    EXPECT_EQ(weak.message, QStringLiteral("Hasło jest zbyt słabe (minimum 6 znaków)."));
    EXPECT_EQ(tableText(dbPath(), "key_slots"), slotRows);
    EXPECT_FALSE(service.currentUser());
    EXPECT_TRUE(EncryptionHelper::isLocked());

    const AuthOutcome right
        = await(service.recoverSignedOut(QStringLiteral(" Ola@Example.com "), code, fresh));
    ASSERT_TRUE(right.ok) << right.message.toStdString();
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    // Recovery issues a fresh code, just as the signed-in path does.
    EXPECT_FALSE(service.pendingRecoveryCode().isEmpty());
    EXPECT_NE(service.pendingRecoveryCode(), code);
    EXPECT_EQ(onlyRow()->dataJson, kRecord);

    AuthService &later = startRun();
    // The successful recovery left its sign-in remembered, so a restart starts locked rather than
    // signed out.
    ASSERT_EQ(later.recordAccess(), RecordAccess::Locked) << "the sign-in is remembered";
    // The first password was replaced both on the platform and in the slot.
    EXPECT_FALSE(await(later.unlock(kPassword)).ok);
    ASSERT_TRUE(await(later.unlock(fresh)).ok);
    later.signOut();
    QTest::qWaitFor([&] { return !later.currentUser(); }, 5000);
    EXPECT_FALSE(await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    ASSERT_TRUE(await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), fresh)).ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
}

// The platform's password was changed elsewhere (a reset e-mail, another computer): it signs in but
// does not open the slot, so the recovery code is asked for and the slot is wrapped under it again.
TEST_F(KeySlotsTest, APasswordChangedElsewhereAsksForTheRecoveryCodeAndRewrapsTheSlot)
{
    // Both values are taken inside the block, because only that run has them.
    QString code;
    AuthUser user;
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        code = service.pendingRecoveryCode();
        user = *service.currentUser();
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    const QString elsewhere = QStringLiteral("haslo-z-linku");
    {
        // A backend used alone changes the platform password while the slot stays wrapped under
        // the first one.
        LocalAuthBackend platform(dataDir(), LocalAuthBackend::minimumCost());
        // initialize is called before the backend is used.
        platform.initialize();
        platform.updatePassword(user, elsewhere);
    }

    // After a restart the unlock page tries it first.
    AuthService &service = startRun();
    ASSERT_EQ(service.recordAccess(), RecordAccess::Locked);
    // The platform takes this password but the slot does not open with it. The answer points the
    // user to the recovery code and raises needsRecoveryCode.
    const AuthOutcome unlocked = await(service.unlock(elsewhere));
    EXPECT_FALSE(unlocked.ok);
    EXPECT_TRUE(unlocked.message.contains(QStringLiteral("kod odzyskiwania")))
        << unlocked.message.toStdString();
    EXPECT_TRUE(service.needsRecoveryCode());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    // A wrong password is refused by the platform itself, which clears the recovery request
    // instead of setting it.
    EXPECT_FALSE(await(service.unlock(QStringLiteral("zle-haslo"))).ok);
    EXPECT_FALSE(service.needsRecoveryCode()) << "a password the platform refuses is only wrong";

    AuthService &signIn = startRun();
    // Signs out, so that the next step goes through the sign-in path rather than unlock.
    signIn.signOut();
    QTest::qWaitFor([&] { return !signIn.currentUser(); }, 5000);
    const AuthOutcome out
        = await(signIn.signInWithEmailPassword(QStringLiteral("ola@example.com"), elsewhere));
    // The sign-in reports failure yet leaves the account signed in, waiting for the recovery code.
    EXPECT_FALSE(out.ok);
    ASSERT_TRUE(signIn.currentUser());
    EXPECT_TRUE(signIn.needsRecoveryCode());

    const QString slotRows = tableText(dbPath(), "key_slots");
    // A code that is not the issued one is refused with the recovery message.
    EXPECT_EQ(
        await(signIn.rewrapWithCode(QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"), elsewhere))
            .message,
        QStringLiteral("Kod odzyskiwania jest nieprawidłowy."));
    // The password given with the code is checked against the platform before anything is wrapped.
    EXPECT_EQ(await(signIn.rewrapWithCode(code, QStringLiteral("zle-haslo"))).message,
        QStringLiteral("Błędne hasło."))
        << "only a password the platform takes is wrapped";
    // Neither refused rewrap may change the slots.
    EXPECT_EQ(tableText(dbPath(), "key_slots"), slotRows);

    // The right code together with the platform's current password rewraps the slot under that
    // password and issues a fresh code.
    const AuthOutcome rewrapped = await(signIn.rewrapWithCode(code, elsewhere));
    ASSERT_TRUE(rewrapped.ok) << rewrapped.message.toStdString();
    EXPECT_EQ(signIn.recordAccess(), RecordAccess::Open);
    EXPECT_FALSE(signIn.needsRecoveryCode());
    EXPECT_FALSE(signIn.pendingRecoveryCode().isEmpty());
    EXPECT_EQ(onlyRow()->dataJson, kRecord);

    AuthService &later = startRun();
    // A restart opens the records with the new password alone.
    ASSERT_TRUE(await(later.unlock(elsewhere)).ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
}

// A colleague without the recovery code whose password was changed elsewhere asks for access again:
// a fresh key under the new password, and a colleague grants it. The only account with access keeps
// its slot (only the code opens the records then).
TEST_F(KeySlotsTest, WithoutTheCodeAChangedPasswordAsksForAccessAgain)
{
    const QString elsewhere = QStringLiteral("haslo-z-linku");
    // Assumes the account exists, since the result of accountForRecovery is dereferenced without a
    // check.
    const auto changeElsewhere = [&](const QString &email) {
        LocalAuthBackend platform(dataDir(), LocalAuthBackend::minimumCost());
        platform.initialize();
        platform.updatePassword(*platform.accountForRecovery(email), elsewhere);
    };
    // Each call is a new run that signs out the remembered account and signs in again. The
    // sign-in's outcome is discarded; the callers check the service state instead.
    const auto signInAfresh = [&](const QString &email, const QString &password) -> AuthService & {
        AuthService &service = startRun();
        service.signOut();
        QTest::qWaitFor([&] { return !service.currentUser(); }, 5000);
        await(service.signInWithEmailPassword(email, password));
        return service;
    };
    QString code;
    QString janUid;
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        code = service.pendingRecoveryCode();
        service.signOut();
        QTest::qWaitFor([&] { return !service.currentUser(); }, 5000);
        // The second account is registered in the same run after the sign-out, so it starts in
        // Waiting.
        janUid = registerAccount(service, QStringLiteral("jan@example.com"), QStringLiteral("Jan Kowalski"))
                     .user.uid;
    }

    changeElsewhere(QStringLiteral("ola@example.com"));
    AuthService &ola = signInAfresh(QStringLiteral("ola@example.com"), elsewhere);
    ASSERT_TRUE(ola.needsRecoveryCode());
    const QString slotRows = tableText(dbPath(), "key_slots");
    EXPECT_EQ(
        await(ola.requestAccessAgain(QStringLiteral("zle-haslo"))).message, QStringLiteral("Błędne hasło."));
    EXPECT_EQ(await(ola.requestAccessAgain(elsewhere)).message.toStdString(),
        "To jedyne konto z dostępem do diagnoz: otworzy je tylko kod odzyskiwania.");
    // Neither refusal may touch the slots.
    EXPECT_EQ(tableText(dbPath(), "key_slots"), slotRows);
    ASSERT_TRUE(await(ola.rewrapWithCode(code, elsewhere)).ok);
    // The first account, reopened with its code, grants the second account.
    ASSERT_EQ(await(ola.grantAccess(janUid)), QString());

    // Jan's grant is sealed to a key his old password wrapped: it goes, and Ola grants again.
    changeElsewhere(QStringLiteral("jan@example.com"));
    AuthService &jan = signInAfresh(QStringLiteral("jan@example.com"), elsewhere);
    ASSERT_TRUE(jan.needsRecoveryCode());
    // Asking again replaces the second account's access with a fresh key under its new password,
    // leaving it Waiting, the key closed and the recovery request cleared.
    const AuthOutcome asked = await(jan.requestAccessAgain(elsewhere));
    ASSERT_TRUE(asked.ok) << asked.message.toStdString();
    EXPECT_EQ(jan.recordAccess(), RecordAccess::Waiting);
    EXPECT_FALSE(jan.needsRecoveryCode());
    EXPECT_TRUE(EncryptionHelper::isLocked());

    AuthService &again = signInAfresh(QStringLiteral("ola@example.com"), elsewhere);
    // The first account's slot was rewrapped under the changed password, so a fresh sign-in opens
    // the records.
    ASSERT_EQ(again.recordAccess(), RecordAccess::Open);
    const QList<AccountAccess> accounts = await(again.accounts());
    ASSERT_EQ(accounts.size(), 2);
    // The second account is listed again without access until it is granted anew.
    EXPECT_FALSE(accounts.at(1).hasAccess);
    ASSERT_EQ(await(again.grantAccess(janUid)), QString());
    AuthService &granted = signInAfresh(QStringLiteral("jan@example.com"), elsewhere);
    // After the new grant, a fresh sign-in with the changed password opens the records.
    EXPECT_EQ(granted.recordAccess(), RecordAccess::Open);
}

// A folder of an earlier version: record.key beside the database, rows encrypted with it.
class KeyFileMoveTest : public KeySlotsTest {
protected:
    // Builds the folder through the program itself: a key file, the same key configured so that
    // the rows are encrypted with it, and two accounts that have no slots. With
    // `withUnreadableRow`, one row is added whose record does not decrypt with that key.
    void writeOldFolder(bool withUnreadableRow)
    {
        const QByteArray key = "OldVersionKey-0123456789abcdefgh";
        QFile file(QDir(dataDir()).filePath(EncryptionHelper::keyFileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(key);
        file.close();
        qputenv("KORVENA_RECORD_KEY", key);
        EncryptionHelper::resetForTesting();
        // Three rows, named after kChild with the suffixes 0, 1 and 2.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                DatabaseHelper::instance()
                    .insertPatientSync(kChild + QString::number(i), QStringLiteral("{\"n\":%1}").arg(i))
                    .ok());
        if (withUnreadableRow) {
            // Inserted past DatabaseHelper, so the record is stored exactly as written, and the
            // name column in the clear.
            DatabaseHelper::instance().withConnectionForTesting([](sqlite3 *db) {
                sqlite3_exec(db,
                    "INSERT INTO patients (name, data_json, created_at) "
                    "VALUES ('X', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=', '2020-01-01T00:00:00.000')",
                    nullptr, nullptr, nullptr);
            });
        }
        // Two accounts from before.
        {
            // Accounts created on the backend alone get no slots, as in a folder from before.
            LocalAuthBackend backend(dataDir(), LocalAuthBackend::minimumCost());
            backend.initialize();
            backend.createUser(QStringLiteral("ola@example.com"), kPassword);
            backend.createUser(QStringLiteral("jan@example.com"), kPassword);
            backend.signOut();
        }
        // Closes the connection, clears the configured key and forgets the key in memory, so that
        // the next run has only the key file to go by.
        DatabaseHelper::instance().close();
        qunsetenv("KORVENA_RECORD_KEY");
        EncryptionHelper::resetForTesting();
    }
    QString keyFile() const { return QDir(dataDir()).filePath(EncryptionHelper::keyFileName()); }
};

TEST_F(KeyFileMoveTest, FirstSignInAfterTheUpgradeOwnsEveryRowStillReadsAndTheFileGoes)
{
    writeOldFolder(false);
    AuthService &service = startRun();
    const AuthOutcome out
        = await(service.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    // The first sign-in after the upgrade creates the key holder's slot, and with it a recovery
    // code.
    EXPECT_FALSE(service.pendingRecoveryCode().isEmpty());
    // Every row read with the slot's key, so the key file was removed.
    EXPECT_FALSE(QFile::exists(keyFile()));

    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value.size(), 3);
    for (const PatientRow &row : rows.value)
        EXPECT_TRUE(row.name.startsWith(kChild)) << row.name.toStdString();
    // The raw table text no longer holds any of the names.
    EXPECT_FALSE(tableText(dbPath(), "patients").contains(kChild)) << "names are encrypted too";

    // The other account from before waits for Ola's grant.
    AuthService &jan = startRun();
    ASSERT_TRUE(await(jan.signInWithEmailPassword(QStringLiteral("jan@example.com"), kPassword)).ok);
    // The second account from before gets no slot and waits for a grant.
    EXPECT_EQ(jan.recordAccess(), RecordAccess::Waiting);
}

TEST_F(KeyFileMoveTest, TheKeyFileStaysWhileARowDoesNotReadWithIt)
{
    writeOldFolder(true);
    AuthService &service = startRun();
    ASSERT_TRUE(await(service.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    // One row does not read with the key, so the key file stays.
    EXPECT_TRUE(QFile::exists(keyFile()));
    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(rows.ok());
    // All four rows are returned, the unreadable one included.
    EXPECT_EQ(rows.value.size(), 4);

    // Once the unreadable row is gone (its name is encrypted by now, its record is not), the next sign-in
    // proves the rest and removes the file.
    DatabaseHelper::instance().withConnectionForTesting([](sqlite3 *db) {
        // Removes only the row inserted past the helper, picked out by the prefix of its record.
        sqlite3_exec(db, "DELETE FROM patients WHERE data_json LIKE 'AAAA%'", nullptr, nullptr, nullptr);
    });
    AuthService &later = startRun();
    // The remembered sign-in unlocks the records, checks the remaining rows, and then removes the
    // key file.
    ASSERT_TRUE(await(later.unlock(kPassword)).ok);
    EXPECT_FALSE(QFile::exists(keyFile()));
}

TEST_F(KeySlotsTest, TheDatabaseAndItsJournalFilesAreOwnerOnly)
{
    AuthService &service = startRun();
    ASSERT_TRUE(registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    int seen = 0;
    // The database file and its write-ahead log and shared-memory files. A file that does not
    // exist is skipped.
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        struct stat info { };
        if (::stat(QFile::encodeName(dbPath() + suffix).constData(), &info) != 0)
            continue;
        ++seen;
        // Only the owner's read and write bits may be set.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix.toStdString();
    }
    // Expects the main file and at least one journal file, because the connection is still open.
    EXPECT_GE(seen, 2) << "the write-ahead log is there while the connection is open";
}

TEST_F(KeySlotsTest, WithAConfiguredKeyARestartOpensAtOnce)
{
    // A configured key takes the place of the slots for this whole test.
    qputenv("KORVENA_RECORD_KEY", "Configured-key-0123456789abcdefg");
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
        // With a configured key, no recovery code is issued.
        EXPECT_TRUE(service.pendingRecoveryCode().isEmpty());
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    // The remembered sign-in opens the records at once, without a password.
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_EQ(onlyRow()->name, kChild);
    // With a configured key, the name is stored in the clear.
    EXPECT_TRUE(tableText(dbPath(), "patients").contains(kChild)) << "the name column stays as it was";
    // No slot row is ever written.
    EXPECT_EQ(tableText(dbPath(), "key_slots"), QString());
    qunsetenv("KORVENA_RECORD_KEY");
}

} // namespace
} // namespace korvena
