// The records' key kept only wrapped: each therapist's password, the recovery code, grants between
// accounts, the move from an earlier version's key file, and what a copied folder gives away.
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/services/auth_service.h"
#include "core/services/key_vault.h"
#include "core/services/local_auth_backend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <memory>

namespace korvena {
namespace {

template <typename T> T await(QFuture<T> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 20000));
    return future.isFinished() ? future.result() : T {};
}

const QString kPassword = QStringLiteral("haslo-ola-1");
const QString kChild = QStringLiteral("Zosia Żółkiewska");
const QString kRecord
    = QStringLiteral("{\"name\":\"Zosia Żółkiewska\",\"diagnosis\":\"zaburzenia modulacji\"}");

// Everything SQLite holds in a table, as text, to prove that a refused step wrote nothing.
QString dumpTable(const QString &dbPath, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString out;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY 1";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                out += QString::fromUtf8(text ? text : "NULL") + QLatin1Char('|');
            }
            out += QLatin1Char('\n');
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

class KeySlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        DatabaseHelper::instance().close();
        savedKey = qgetenv("KORVENA_RECORD_KEY");
        qunsetenv("KORVENA_RECORD_KEY");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        AppConfig::setDataDirectory(dataDir());
        ASSERT_TRUE(AppConfig::ensureDataDirectory().isEmpty());
        EncryptionHelper::resetForTesting();
    }
    void TearDown() override
    {
        services.clear();
        DatabaseHelper::instance().close();
        if (!savedKey.isEmpty())
            qputenv("KORVENA_RECORD_KEY", savedKey);
        EncryptionHelper::resetForTesting();
    }

    QString dataDir() const { return dir.filePath(QStringLiteral("dane")); }
    QString dbPath() const { return QDir(dataDir()).filePath(DatabaseHelper::fileName()); }

    // A fresh run of the program: nothing in memory, the files as they are.
    AuthService &startRun()
    {
        services.clear();
        DatabaseHelper::instance().close();
        EncryptionHelper::resetForTesting();
        services.push_back(std::make_unique<AuthService>(
            std::make_unique<LocalAuthBackend>(dataDir(), LocalAuthBackend::minimumCost()),
            std::make_shared<KeyVault>(KeyVault::minimumCost())));
        AuthService &service = *services.back();
        QSignalSpy spy(&service, &AuthService::authStateChanged);
        EXPECT_TRUE(service.initialize().isEmpty());
        EXPECT_TRUE(spy.wait(10000));
        return service;
    }

    AuthOutcome registerAccount(AuthService &service, const QString &email, const QString &name)
    {
        return await(service.registerWithEmailPassword(email, kPassword, name));
    }

    std::optional<PatientRow> onlyRow()
    {
        const auto rows = DatabaseHelper::instance().getAllPatientsSync();
        EXPECT_TRUE(rows.ok()) << rows.error.toStdString();
        if (rows.value.size() != 1)
            return std::nullopt;
        return rows.value.first();
    }

    QTemporaryDir dir;
    QByteArray savedKey;
    std::vector<std::unique_ptr<AuthService>> services;
};

TEST_F(KeySlotsTest, FirstAccountOwnsTheFolderAndSeesItsRecoveryCodeOnce)
{
    AuthService &service = startRun();
    const AuthOutcome out
        = registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak"));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    const QString code = service.pendingRecoveryCode();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-HJKMNP-TV-Z]{4}-){7}[0-9A-HJKMNP-TV-Z]{4}$"))
                    .match(code)
                    .hasMatch())
        << code.toStdString();
    service.acknowledgeRecoveryCode();
    EXPECT_TRUE(service.pendingRecoveryCode().isEmpty());
    EXPECT_FALSE(dumpTable(dbPath(), "key_slots").contains(QString(code).remove(QLatin1Char('-'))));

    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    const auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, kChild);
    EXPECT_EQ(row->dataJson, kRecord);
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath(EncryptionHelper::keyFileName())));
}

TEST_F(KeySlotsTest, RestartIsLockedUntilThePasswordAndAWrongOneChangesNothing)
{
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_TRUE(EncryptionHelper::isLocked());
    // Locked: nothing may be written, not even in the clear.
    const auto refused
        = DatabaseHelper::instance().insertPatientSync(QStringLiteral("Jan"), QStringLiteral("{}"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, DatabaseHelper::lockedError());

    const QString slotsBefore = dumpTable(dbPath(), "key_slots");
    const AuthOutcome wrong = await(service.unlock(QStringLiteral("zle-haslo")));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, QStringLiteral("Błędne hasło."));
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_EQ(dumpTable(dbPath(), "key_slots"), slotsBefore);

    const AuthOutcome right = await(service.unlock(kPassword));
    ASSERT_TRUE(right.ok) << right.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_TRUE(service.pendingRecoveryCode().isEmpty()) << "the code is shown only when it is made";
    const auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, kChild);
    EXPECT_EQ(row->dataJson, kRecord);

    // The idle lock: the key leaves, a queued write still lands first.
    service.lock();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    await(DatabaseHelper::instance().getAllPatients());
    EXPECT_TRUE(EncryptionHelper::isLocked());
}

TEST_F(KeySlotsTest, ACopiedFolderReadsNothingWithoutAPassword)
{
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    DatabaseHelper::instance().close();
    // Another computer: the folder's files and no password.
    QTemporaryDir copy;
    QDirIterator it(dataDir(), QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        ASSERT_TRUE(QFile::copy(from, copy.filePath(QFileInfo(from).fileName())));
    }
    for (const QString &name : QDir(copy.path()).entryList(QDir::Files)) {
        QFile file(copy.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(kChild.toUtf8())) << name.toStdString();
        EXPECT_FALSE(bytes.contains("zaburzenia")) << name.toStdString();
    }
    AppConfig::setDataDirectory(copy.path());
    EncryptionHelper::resetForTesting();
    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value.size(), 1);
    // The decryption is tried and gives back the stored text: neither the name nor the record.
    EXPECT_NE(rows.value.first().name, kChild);
    EXPECT_NE(rows.value.first().dataJson, kRecord);
    EXPECT_FALSE(rows.value.first().dataJson.contains(QStringLiteral("zaburzenia")));
    DatabaseHelper::instance().close();
    AppConfig::setDataDirectory(dataDir());
}

TEST_F(KeySlotsTest, ALaterAccountWaitsUntilGrantedAndLosesAccessWhenRevoked)
{
    AuthService &first = startRun();
    ASSERT_TRUE(registerAccount(first, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
    const QString olaUid = first.currentUser()->uid;
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    first.signOut();
    QTest::qWaitFor([&] { return !first.currentUser(); }, 5000);

    const AuthOutcome jan
        = registerAccount(first, QStringLiteral("jan@example.com"), QStringLiteral("Jan Kowalski"));
    ASSERT_TRUE(jan.ok) << jan.message.toStdString();
    EXPECT_EQ(first.recordAccess(), RecordAccess::Waiting);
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
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_TRUE(accounts.at(0).hasAccess);
    EXPECT_EQ(accounts.at(1).email, QStringLiteral("jan@example.com"));
    EXPECT_FALSE(accounts.at(1).hasAccess);
    EXPECT_EQ(await(second.grantAccess(janUid)), QString());
    EXPECT_FALSE(await(second.revokeAccess(olaUid)).isEmpty()) << "nobody revokes their own access";

    AuthService &third = startRun();
    ASSERT_TRUE(await(third.signInWithEmailPassword(QStringLiteral("jan@example.com"), kPassword)).ok);
    EXPECT_EQ(third.recordAccess(), RecordAccess::Open);
    auto row = onlyRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dataJson, kRecord);
    // The grant became Jan's own slot: a restart opens with his password alone.
    AuthService &fourth = startRun();
    ASSERT_TRUE(await(fourth.unlock(kPassword)).ok);
    EXPECT_EQ(fourth.recordAccess(), RecordAccess::Open);

    AuthService &fifth = startRun();
    ASSERT_TRUE(await(fifth.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    EXPECT_EQ(await(fifth.revokeAccess(janUid)), QString());
    EXPECT_FALSE(await(fifth.revokeAccess(olaUid)).isEmpty()) << "the last account with access stays";

    AuthService &sixth = startRun();
    ASSERT_TRUE(await(sixth.signInWithEmailPassword(QStringLiteral("jan@example.com"), kPassword)).ok);
    EXPECT_EQ(sixth.recordAccess(), RecordAccess::Waiting);
    EXPECT_TRUE(EncryptionHelper::isLocked());
}

TEST_F(KeySlotsTest, TheRecoveryCodeOpensTheRecordsSetsANewPasswordAndIsReplaced)
{
    QString code;
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        code = service.pendingRecoveryCode();
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    AuthService &service = startRun();
    const QString slotsBefore = dumpTable(dbPath(), "key_slots");
    const AuthOutcome wrong = await(service.recoverWithCode(
        QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"), QStringLiteral("nowe-haslo")));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, QStringLiteral("Kod odzyskiwania jest nieprawidłowy."));
    EXPECT_EQ(dumpTable(dbPath(), "key_slots"), slotsBefore);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);

    // Typed in lower case and without dashes, as people copy codes.
    const AuthOutcome right = await(
        service.recoverWithCode(code.toLower().remove(QLatin1Char('-')), QStringLiteral("nowe-haslo")));
    ASSERT_TRUE(right.ok) << right.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    const QString fresh = service.pendingRecoveryCode();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, code);
    ASSERT_TRUE(onlyRow());
    EXPECT_EQ(onlyRow()->dataJson, kRecord);

    AuthService &later = startRun();
    EXPECT_FALSE(await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    EXPECT_FALSE(await(later.recoverWithCode(code, QStringLiteral("inne-haslo"))).ok)
        << "the old code is spent";
    ASSERT_TRUE(
        await(later.signInWithEmailPassword(QStringLiteral("ola@example.com"), QStringLiteral("nowe-haslo")))
            .ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
}

TEST_F(KeySlotsTest, ChangingThePasswordRewrapsTheSlot)
{
    AuthService &service = startRun();
    ASSERT_TRUE(registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
    const AuthUser user = *service.currentUser();
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());

    KeyVault vault(KeyVault::minimumCost());
    const QString before = dumpTable(dbPath(), "key_slots");
    EXPECT_THROW(
        vault.changePassword(user, QStringLiteral("zle-haslo"), QStringLiteral("nowe-haslo")), AuthException);
    EXPECT_EQ(dumpTable(dbPath(), "key_slots"), before);
    vault.changePassword(user, kPassword, QStringLiteral("nowe-haslo"));
    EXPECT_NE(dumpTable(dbPath(), "key_slots"), before);

    vault.forget();
    EXPECT_THROW(vault.open(user, kPassword), AuthException);
    EXPECT_EQ(vault.open(user, QStringLiteral("nowe-haslo")).access, KeyVault::Access::Open);
    ASSERT_TRUE(onlyRow());
    EXPECT_EQ(onlyRow()->dataJson, kRecord);
}

// A folder of an earlier version: record.key beside the database, rows encrypted with it.
class KeyFileMoveTest : public KeySlotsTest {
protected:
    void writeOldFolder(bool withUnreadableRow)
    {
        const QByteArray key = "OldVersionKey-0123456789abcdefgh";
        QFile file(QDir(dataDir()).filePath(EncryptionHelper::keyFileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(key);
        file.close();
        qputenv("KORVENA_RECORD_KEY", key);
        EncryptionHelper::resetForTesting();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(
                DatabaseHelper::instance()
                    .insertPatientSync(kChild + QString::number(i), QStringLiteral("{\"n\":%1}").arg(i))
                    .ok());
        if (withUnreadableRow) {
            DatabaseHelper::instance().withConnectionForTesting([](sqlite3 *db) {
                sqlite3_exec(db,
                    "INSERT INTO patients (name, data_json, created_at) "
                    "VALUES ('X', 'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=', '2020-01-01T00:00:00.000')",
                    nullptr, nullptr, nullptr);
            });
        }
        // Two accounts from before.
        {
            LocalAuthBackend backend(dataDir(), LocalAuthBackend::minimumCost());
            backend.initialize();
            backend.createUser(QStringLiteral("ola@example.com"), kPassword);
            backend.createUser(QStringLiteral("jan@example.com"), kPassword);
            backend.signOut();
        }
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
    EXPECT_FALSE(service.pendingRecoveryCode().isEmpty());
    EXPECT_FALSE(QFile::exists(keyFile()));

    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value.size(), 3);
    for (const PatientRow &row : rows.value)
        EXPECT_TRUE(row.name.startsWith(kChild)) << row.name.toStdString();
    EXPECT_FALSE(dumpTable(dbPath(), "patients").contains(kChild)) << "names are encrypted too";

    // The other account from before waits for Ola's grant.
    AuthService &jan = startRun();
    ASSERT_TRUE(await(jan.signInWithEmailPassword(QStringLiteral("jan@example.com"), kPassword)).ok);
    EXPECT_EQ(jan.recordAccess(), RecordAccess::Waiting);
}

TEST_F(KeyFileMoveTest, TheKeyFileStaysWhileARowDoesNotReadWithIt)
{
    writeOldFolder(true);
    AuthService &service = startRun();
    ASSERT_TRUE(await(service.signInWithEmailPassword(QStringLiteral("ola@example.com"), kPassword)).ok);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_TRUE(QFile::exists(keyFile()));
    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(rows.value.size(), 4);

    // Once the unreadable row is gone (its name is encrypted by now, its record is not), the next sign-in
    // proves the rest and removes the file.
    DatabaseHelper::instance().withConnectionForTesting([](sqlite3 *db) {
        sqlite3_exec(db, "DELETE FROM patients WHERE data_json LIKE 'AAAA%'", nullptr, nullptr, nullptr);
    });
    AuthService &later = startRun();
    ASSERT_TRUE(await(later.unlock(kPassword)).ok);
    EXPECT_FALSE(QFile::exists(keyFile()));
}

TEST_F(KeySlotsTest, TheDatabaseAndItsJournalFilesAreOwnerOnly)
{
    AuthService &service = startRun();
    ASSERT_TRUE(registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
    ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    int seen = 0;
    for (const QString &suffix : { QString(), QStringLiteral("-wal"), QStringLiteral("-shm") }) {
        struct stat info { };
        if (::stat(QFile::encodeName(dbPath() + suffix).constData(), &info) != 0)
            continue;
        ++seen;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix.toStdString();
    }
    EXPECT_GE(seen, 2) << "the write-ahead log is there while the connection is open";
}

TEST_F(KeySlotsTest, WithAConfiguredKeyARestartOpensAtOnce)
{
    qputenv("KORVENA_RECORD_KEY", "Configured-key-0123456789abcdefg");
    {
        AuthService &service = startRun();
        ASSERT_TRUE(
            registerAccount(service, QStringLiteral("ola@example.com"), QStringLiteral("Ola Nowak")).ok);
        EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
        EXPECT_TRUE(service.pendingRecoveryCode().isEmpty());
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_EQ(onlyRow()->name, kChild);
    EXPECT_TRUE(dumpTable(dbPath(), "patients").contains(kChild)) << "the name column stays as it was";
    EXPECT_EQ(dumpTable(dbPath(), "key_slots"), QString());
    qunsetenv("KORVENA_RECORD_KEY");
}

} // namespace
} // namespace korvena
