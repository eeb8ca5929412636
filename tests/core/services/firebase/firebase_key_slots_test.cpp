// The records' key kept only wrapped while the accounts live in Firebase (the Auth emulator): the
// remembered refresh token says who the therapist is, only the password opens the records.
#include "auth_emulator.h"

#include "core/services/firebase_auth_backend.h"
#include "core/services/key_slot_fixture.h"
#include "core/services/session_seal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

namespace korvena {
namespace {

using namespace key_slots;

const QString kOla = QStringLiteral("ola@example.com");
const QString kJan = QStringLiteral("jan@example.com");

template <typename T> T await(QFuture<T> future)
{
    return key_slots::await(std::move(future), 30000);
}

// Another computer's sign-in: the same platform, a folder of its own.
struct OtherComputer {
    QTemporaryDir folder;
    FirebaseAuthBackend backend { test::emulatorOptions(test::sharedEmulator().host()), folder.path() };
    OtherComputer() { backend.initialize(); }
};

// The platform's own answer for a password.
bool platformAccepts(const QString &email, const QString &password)
{
    OtherComputer other;
    try {
        other.backend.signIn(email, password);
        return true;
    } catch (const AuthException &) {
        return false;
    }
}

class FirebaseKeySlotsTest : public KeySlotFixture {
protected:
    void SetUp() override
    {
        const QString error = test::readySharedEmulator();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        KeySlotFixture::SetUp();
    }

    QString sessionPath() const { return QDir(dataDir()).filePath(FirebaseAuthBackend::sessionFileName()); }
    QString keySlots() const { return tableText(dbPath(), "key_slots"); }

    // A fresh run of the program on `folder`: nothing in memory, the files and the platform as they are.
    AuthService &startRun(const QString &folder = {}, FirebaseOptions options = {})
    {
        const QString path = folder.isEmpty() ? dataDir() : folder;
        if (options.apiKey.isEmpty())
            options = test::emulatorOptions(test::sharedEmulator().host());
        return startService(std::make_unique<FirebaseAuthBackend>(options, path), 30000, path);
    }

    static void signOut(AuthService &service)
    {
        service.signOut();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !service.currentUser(); }, 10000));
    }

    static AuthOutcome registerAccount(AuthService &service, const QString &email, const QString &name)
    {
        return await(service.registerWithEmailPassword(email, kPassword, name));
    }

    // Ola registers, owns the folder and stores one record; her recovery code.
    QString ownedWithARecord(AuthService &service)
    {
        const AuthOutcome out = registerAccount(service, kOla, QStringLiteral("Ola Nowak"));
        EXPECT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
        return service.pendingRecoveryCode();
    }

    void expectTheRecord()
    {
        const auto row = onlyRow();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->name, kChild);
        EXPECT_EQ(row->dataJson, kRecord);
    }
};

TEST_F(FirebaseKeySlotsTest, FirstRegistrationOwnsTheFolderAndOnlyThePasswordOpensItAgain)
{
    {
        AuthService &service = startRun();
        const AuthOutcome out = registerAccount(service, kOla, QStringLiteral("Ola Nowak"));
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(out.user.displayName, QStringLiteral("Ola Nowak"));
        EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
        const QString code = service.pendingRecoveryCode();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-HJKMNP-TV-Z]{4}-){7}[0-9A-HJKMNP-TV-Z]{4}$"))
                        .match(code)
                        .hasMatch())
            << code.toStdString();
        EXPECT_FALSE(keySlots().contains(QString(code).remove(QLatin1Char('-'))));
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
        expectTheRecord();
    }
    // The refresh token is kept under the session's own key, not the record key nobody has at start-up.
    QFile session(sessionPath());
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    EXPECT_TRUE(SessionSeal::isSealed(session.readAll()));
    session.close();
    const QString sessionKey = QDir(dataDir()).filePath(SessionSeal::keyFileName());
    for (const QString &path : { sessionKey, sessionPath() }) {
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path.toStdString();
    }

    // A restart: the platform still knows who it is, the records wait for the password.
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.currentUser()->email, kOla);
    EXPECT_EQ(service.currentUser()->displayName, QStringLiteral("Ola Nowak"));
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_TRUE(EncryptionHelper::isLocked());
    EXPECT_EQ(DatabaseHelper::instance().insertPatientSync(QStringLiteral("Jan"), QStringLiteral("{}")).error,
        DatabaseHelper::lockedError());

    const QString slotsBefore = keySlots();
    const AuthOutcome wrong = await(service.unlock(QStringLiteral("zle-haslo")));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, QStringLiteral("Błędne hasło."));
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_TRUE(EncryptionHelper::isLocked());
    EXPECT_EQ(keySlots(), slotsBefore);

    const AuthOutcome right = await(service.unlock(kPassword));
    ASSERT_TRUE(right.ok) << right.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_TRUE(service.pendingRecoveryCode().isEmpty()) << "the code is shown only when it is made";
    expectTheRecord();

    // Signed out, a wrong password at the sign-in page is the platform's refusal and writes nothing.
    signOut(service);
    EXPECT_FALSE(QFile::exists(sessionPath()));
    EXPECT_TRUE(EncryptionHelper::isLocked());
    const AuthOutcome refused = await(service.signInWithEmailPassword(kOla, QStringLiteral("zle-haslo")));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("Błędne hasło."));
    EXPECT_FALSE(service.currentUser());
    EXPECT_FALSE(QFile::exists(sessionPath()));
    EXPECT_EQ(keySlots(), slotsBefore);

    // The sign-in unwraps the key at once.
    const AuthOutcome signedIn = await(service.signInWithEmailPassword(kOla, kPassword));
    ASSERT_TRUE(signedIn.ok) << signedIn.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_EQ(keySlots(), slotsBefore);
    expectTheRecord();
}

TEST_F(FirebaseKeySlotsTest, ALaterAccountWaitsUntilGrantedAndLosesAccessWhenRevoked)
{
    AuthService &first = startRun();
    ownedWithARecord(first);
    ASSERT_TRUE(first.currentUser());
    const QString olaUid = first.currentUser()->uid;
    signOut(first);

    const AuthOutcome jan = registerAccount(first, kJan, QStringLiteral("Jan Kowalski"));
    ASSERT_TRUE(jan.ok) << jan.message.toStdString();
    const QString janUid = jan.user.uid;
    EXPECT_EQ(first.recordAccess(), RecordAccess::Waiting);
    EXPECT_TRUE(first.pendingRecoveryCode().isEmpty());
    EXPECT_TRUE(EncryptionHelper::isLocked());
    EXPECT_FALSE(
        DatabaseHelper::instance().insertPatientSync(QStringLiteral("Jan"), QStringLiteral("{}")).ok());
    EXPECT_FALSE(await(first.grantAccess(janUid)).isEmpty()) << "a waiting account approves nobody";

    // An account made on another computer signs in here for the first time: it waits as well.
    OtherComputer().backend.createUser(QStringLiteral("ewa@example.com"), kPassword);
    const AuthOutcome ewa
        = await(first.signInWithEmailPassword(QStringLiteral("ewa@example.com"), kPassword));
    ASSERT_TRUE(ewa.ok) << ewa.message.toStdString();
    EXPECT_EQ(first.recordAccess(), RecordAccess::Waiting);

    // Jan's remembered sign-in after a restart: his password opens nothing yet.
    ASSERT_TRUE(await(first.signInWithEmailPassword(kJan, kPassword)).ok);
    AuthService &restarted = startRun();
    ASSERT_TRUE(restarted.currentUser());
    EXPECT_EQ(restarted.currentUser()->uid, janUid);
    EXPECT_EQ(restarted.recordAccess(), RecordAccess::Locked);
    ASSERT_TRUE(await(restarted.unlock(kPassword)).ok);
    EXPECT_EQ(restarted.recordAccess(), RecordAccess::Waiting);
    EXPECT_TRUE(EncryptionHelper::isLocked());

    // Ola approves Jan from her own sign-in.
    AuthService &second = startRun();
    ASSERT_TRUE(await(second.signInWithEmailPassword(kOla, kPassword)).ok);
    EXPECT_EQ(second.recordAccess(), RecordAccess::Open);
    const QList<AccountAccess> accounts = await(second.accounts());
    ASSERT_EQ(accounts.size(), 3);
    for (const AccountAccess &a : accounts)
        EXPECT_EQ(a.hasAccess, a.uid == olaUid) << a.email.toStdString();
    EXPECT_EQ(await(second.grantAccess(janUid)), QString());
    EXPECT_FALSE(await(second.revokeAccess(olaUid)).isEmpty()) << "nobody revokes their own access";

    AuthService &third = startRun();
    ASSERT_TRUE(await(third.signInWithEmailPassword(kJan, kPassword)).ok);
    EXPECT_EQ(third.recordAccess(), RecordAccess::Open);
    expectTheRecord();
    // The grant became Jan's own slot: a restart opens with his password alone.
    AuthService &fourth = startRun();
    ASSERT_TRUE(fourth.currentUser());
    EXPECT_EQ(fourth.currentUser()->uid, janUid);
    ASSERT_TRUE(await(fourth.unlock(kPassword)).ok);
    EXPECT_EQ(fourth.recordAccess(), RecordAccess::Open);

    AuthService &fifth = startRun();
    ASSERT_TRUE(await(fifth.signInWithEmailPassword(kOla, kPassword)).ok);
    EXPECT_EQ(await(fifth.revokeAccess(janUid)), QString());
    EXPECT_FALSE(await(fifth.revokeAccess(olaUid)).isEmpty()) << "the last account with access stays";

    AuthService &sixth = startRun();
    ASSERT_TRUE(await(sixth.signInWithEmailPassword(kJan, kPassword)).ok);
    EXPECT_EQ(sixth.recordAccess(), RecordAccess::Waiting);
    EXPECT_TRUE(EncryptionHelper::isLocked());
}

TEST_F(FirebaseKeySlotsTest, TheRecoveryCodeReKeysAndSetsThePlatformPassword)
{
    const QString newPassword = QStringLiteral("nowe-haslo");
    const QString code = ownedWithARecord(startRun());
    AuthService &service = startRun();
    ASSERT_EQ(service.recordAccess(), RecordAccess::Locked);
    const QString slotsBefore = keySlots();
    const AuthOutcome wrong = await(
        service.recoverWithCode(QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"), newPassword));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, QStringLiteral("Kod odzyskiwania jest nieprawidłowy."));
    EXPECT_EQ(keySlots(), slotsBefore);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_TRUE(platformAccepts(kOla, kPassword)) << "a wrong code leaves the platform's password alone";

    const AuthOutcome right
        = await(service.recoverWithCode(code.toLower().remove(QLatin1Char('-')), newPassword));
    ASSERT_TRUE(right.ok) << right.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    const QString fresh = service.pendingRecoveryCode();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, code);
    expectTheRecord();
    EXPECT_FALSE(platformAccepts(kOla, kPassword));
    EXPECT_TRUE(platformAccepts(kOla, newPassword));

    // The tokens the password change handed back keep the sign-in across a restart.
    AuthService &later = startRun();
    ASSERT_TRUE(later.currentUser());
    EXPECT_EQ(later.currentUser()->email, kOla);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Locked);
    EXPECT_FALSE(await(later.unlock(kPassword)).ok);
    ASSERT_TRUE(await(later.unlock(newPassword)).ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
    EXPECT_FALSE(await(later.recoverWithCode(code, QStringLiteral("inne-haslo"))).ok)
        << "the old code is spent";
    EXPECT_TRUE(platformAccepts(kOla, newPassword));
}

TEST_F(FirebaseKeySlotsTest, ACopiedFolderReadsNothingWithoutAPassword)
{
    ownedWithARecord(startRun());
    services.clear();
    DatabaseHelper::instance().close();
    // Another computer: every file of the folder, the remembered sign-in too, and no password.
    QTemporaryDir copy;
    for (const QString &name : QDir(dataDir()).entryList(QDir::Files)) {
        ASSERT_TRUE(QFile::copy(QDir(dataDir()).filePath(name), copy.filePath(name)));
        QFile file(copy.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(kChild.toUtf8())) << name.toStdString();
        EXPECT_FALSE(bytes.contains("zaburzenia")) << name.toStdString();
        // The emulator's tokens are Base64 JSON.
        EXPECT_FALSE(bytes.contains("eyJ")) << name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(copy.filePath(FirebaseAuthBackend::sessionFileName())));

    AppConfig::setDataDirectory(copy.path());
    EncryptionHelper::resetForTesting();
    auto readsNothing = [&] {
        const auto rows = DatabaseHelper::instance().getAllPatientsSync();
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows.value.size(), 1);
        // The decryption is tried and gives neither the name nor the record.
        EXPECT_NE(rows.value.first().name, kChild);
        EXPECT_NE(rows.value.first().dataJson, kRecord);
        EXPECT_FALSE(rows.value.first().dataJson.contains(QStringLiteral("zaburzenia")));
    };
    readsNothing();

    // The copied token still names the therapist; the records stay shut without her password.
    AuthService &service = startRun(copy.path());
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_FALSE(await(service.unlock(QStringLiteral("zle-haslo"))).ok);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    readsNothing();
    services.clear();
    DatabaseHelper::instance().close();
}

TEST_F(FirebaseKeySlotsTest, ChangingThePasswordChangesItAtThePlatformAndInTheSlotTogether)
{
    const QString newPassword = QStringLiteral("nowe-haslo");
    {
        AuthService &service = startRun();
        ownedWithARecord(service);
        const QString slotsBefore = keySlots();

        // A wrong current password is the platform's refusal; a new one the platform refuses is too.
        const AuthOutcome wrong = await(service.changePassword(QStringLiteral("zle-haslo"), newPassword));
        EXPECT_FALSE(wrong.ok);
        EXPECT_EQ(wrong.message, QStringLiteral("Błędne hasło."));
        EXPECT_EQ(keySlots(), slotsBefore);
        const AuthOutcome weak = await(service.changePassword(kPassword, QStringLiteral("12345")));
        EXPECT_FALSE(weak.ok);
        EXPECT_EQ(weak.message, QStringLiteral("Hasło jest zbyt słabe (minimum 6 znaków)."));
        EXPECT_TRUE(platformAccepts(kOla, kPassword));
        EXPECT_EQ(service.recordAccess(), RecordAccess::Open);

        const AuthOutcome changed = await(service.changePassword(kPassword, newPassword));
        ASSERT_TRUE(changed.ok) << changed.message.toStdString();
        EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
        expectTheRecord();
        EXPECT_FALSE(platformAccepts(kOla, kPassword));
        EXPECT_TRUE(platformAccepts(kOla, newPassword));
    }
    // The sign-in survives the change, and only the new password opens the slot.
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_FALSE(await(service.unlock(kPassword)).ok);
    ASSERT_TRUE(await(service.unlock(newPassword)).ok);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    expectTheRecord();
}

// The platform took the new password but its answer never came: the change waits beside the slot, and
// the next sign-in that the platform accepts keeps the new password only.
TEST_F(FirebaseKeySlotsTest, APasswordChangeWhoseAnswerIsLostHoldsAtTheNextSignIn)
{
    const QString newPassword = QStringLiteral("nowe-haslo");
    test::LossyRelay relay(test::sharedEmulator().host());
    ASSERT_TRUE(relay.listen());
    FirebaseOptions viaRelay = test::emulatorOptions(relay.host());
    viaRelay.requestTimeoutMs = 1500;
    {
        AuthService &service = startRun({}, viaRelay);
        ownedWithARecord(service);
        relay.loseNextAnswer("accounts:update", "\"password\"");
        const AuthOutcome lost = await(service.changePassword(kPassword, newPassword));
        EXPECT_TRUE(relay.lostOne());
        EXPECT_FALSE(lost.ok);
        EXPECT_EQ(lost.message,
            QStringLiteral("Wystąpił błąd autoryzacji: A network error (such as timeout, interrupted "
                           "connection or unreachable host) has occurred."));
        EXPECT_TRUE(platformAccepts(kOla, newPassword)) << "the platform did change it";
    }
    // The emulator keeps the remembered token (the real service ends it with the change): the new
    // password opens the waiting wraps at once.
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    const AuthOutcome unlocked = await(service.unlock(newPassword));
    ASSERT_TRUE(unlocked.ok) << unlocked.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    expectTheRecord();
    // A sign-in the platform accepts settles it.
    signOut(service);
    EXPECT_FALSE(await(service.signInWithEmailPassword(kOla, kPassword)).ok);
    const AuthOutcome signedIn = await(service.signInWithEmailPassword(kOla, newPassword));
    ASSERT_TRUE(signedIn.ok) << signedIn.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);

    AuthService &later = startRun();
    ASSERT_TRUE(later.currentUser());
    EXPECT_FALSE(await(later.unlock(kPassword)).ok) << "the old password is gone from the slot";
    ASSERT_TRUE(await(later.unlock(newPassword)).ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
}

// The accounts are the platform's: a password set on another computer signs in here but does not open
// this folder's slot until the recovery code wraps it again.
TEST_F(FirebaseKeySlotsTest, APasswordChangedElsewhereOpensTheRecordsAfterTheRecoveryCode)
{
    const QString newPassword = QStringLiteral("haslo-z-domu");
    const QString code = ownedWithARecord(startRun());
    {
        OtherComputer other;
        other.backend.updatePassword(other.backend.signIn(kOla, kPassword), newPassword);
    }

    // The emulator keeps the remembered token; the real service ends it with the change, and the
    // therapist signs in anew. Both meet the same answer.
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    const QString slotsBefore = keySlots();
    const QString mismatch
        = QStringLiteral("Hasło zostało zmienione poza tym komputerem i nie otwiera jeszcze diagnoz. "
                         "Wpisz kod odzyskiwania.");
    for (bool remembered : { true, false }) {
        if (!remembered)
            signOut(service);
        const AuthOutcome out = remembered ? await(service.unlock(newPassword))
                                           : await(service.signInWithEmailPassword(kOla, newPassword));
        EXPECT_FALSE(out.ok) << remembered;
        EXPECT_EQ(out.message, mismatch) << remembered;
        ASSERT_TRUE(service.currentUser()) << remembered;
        EXPECT_EQ(service.recordAccess(), RecordAccess::Locked) << remembered;
        EXPECT_TRUE(service.needsRecoveryCode()) << remembered;
        EXPECT_TRUE(EncryptionHelper::isLocked()) << remembered;
        EXPECT_EQ(keySlots(), slotsBefore) << remembered;
    }

    const AuthOutcome wrongCode = await(
        service.rewrapWithCode(QStringLiteral("0000-0000-0000-0000-0000-0000-0000-0000"), newPassword));
    EXPECT_FALSE(wrongCode.ok);
    EXPECT_EQ(wrongCode.message, QStringLiteral("Kod odzyskiwania jest nieprawidłowy."));
    EXPECT_EQ(keySlots(), slotsBefore);
    // The slot is wrapped only under a password the platform takes.
    EXPECT_FALSE(await(service.rewrapWithCode(code, QStringLiteral("zgadniete-haslo"))).ok);
    EXPECT_EQ(keySlots(), slotsBefore);

    const AuthOutcome rewrapped = await(service.rewrapWithCode(code, newPassword));
    ASSERT_TRUE(rewrapped.ok) << rewrapped.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_FALSE(service.needsRecoveryCode());
    EXPECT_NE(service.pendingRecoveryCode(), code);
    EXPECT_FALSE(service.pendingRecoveryCode().isEmpty());
    expectTheRecord();

    AuthService &later = startRun();
    ASSERT_TRUE(later.currentUser());
    ASSERT_TRUE(await(later.unlock(newPassword)).ok);
    EXPECT_EQ(later.recordAccess(), RecordAccess::Open);
}

// Signed out with a forgotten password, the platform's own reset e-mail sets a new one; this folder's
// slot then asks for the recovery code once.
TEST_F(FirebaseKeySlotsTest, AResetByEMailThenTheRecoveryCodeOpensTheRecords)
{
    const QString newPassword = QStringLiteral("haslo-z-linku");
    AuthService &service = startRun();
    const QString code = ownedWithARecord(service);
    signOut(service);
    const QString slotsBefore = keySlots();

    EXPECT_TRUE(service.resetsPasswordByEmail());
    const AuthOutcome unknown = await(service.sendPasswordResetEmail(QStringLiteral("nikt@example.com")));
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.message, QStringLiteral("Nie znaleziono użytkownika o tym adresie e-mail."));
    const AuthOutcome sent = await(service.sendPasswordResetEmail(kOla));
    ASSERT_TRUE(sent.ok) << sent.message.toStdString();
    EXPECT_FALSE(service.currentUser());
    EXPECT_FALSE(QFile::exists(sessionPath()));
    EXPECT_EQ(keySlots(), slotsBefore);

    const QString oobCode = test::sharedEmulator().passwordResetCode(kOla);
    ASSERT_FALSE(oobCode.isEmpty());
    ASSERT_TRUE(test::sharedEmulator().resetPassword(oobCode, newPassword));
    EXPECT_FALSE(platformAccepts(kOla, kPassword));

    const AuthOutcome signedIn = await(service.signInWithEmailPassword(kOla, newPassword));
    EXPECT_FALSE(signedIn.ok);
    ASSERT_TRUE(service.currentUser());
    EXPECT_TRUE(service.needsRecoveryCode());
    EXPECT_EQ(service.recordAccess(), RecordAccess::Locked);
    EXPECT_EQ(keySlots(), slotsBefore);
    const AuthOutcome rewrapped = await(service.rewrapWithCode(code, newPassword));
    ASSERT_TRUE(rewrapped.ok) << rewrapped.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    expectTheRecord();
}

// A folder of an earlier version: record.key beside the database, the rows and the remembered sign-in
// encrypted with it, the accounts in Firebase.
TEST_F(FirebaseKeySlotsTest, AfterTheUpgradeTheFirstSignInOwnsTheRowsAndTheKeyFileGoes)
{
    const QString keyFile = writeLegacyKey(dataDir(), "OldVersionKey-0123456789abcdefgh");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(DatabaseHelper::instance()
                        .insertPatientSync(kChild + QString::number(i), QStringLiteral("{\"n\":%1}").arg(i))
                        .ok());
    {
        FirebaseAuthBackend old(test::emulatorOptions(test::sharedEmulator().host()), dataDir());
        old.initialize();
        old.createUser(kJan, kPassword);
        old.createUser(kOla, kPassword);
    }
    ASSERT_TRUE(QFile::exists(sessionPath()));
    DatabaseHelper::instance().close();
    qunsetenv("KORVENA_RECORD_KEY");

    // The old sign-in was sealed with the key file's key, which only a password may open now.
    AuthService &service = startRun();
    EXPECT_FALSE(service.currentUser());
    const AuthOutcome out = await(service.signInWithEmailPassword(kOla, kPassword));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    EXPECT_FALSE(service.pendingRecoveryCode().isEmpty());
    EXPECT_FALSE(QFile::exists(keyFile));
    const auto rows = DatabaseHelper::instance().getAllPatientsSync();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value.size(), 3);
    for (const PatientRow &row : rows.value)
        EXPECT_TRUE(row.name.startsWith(kChild)) << row.name.toStdString();
    EXPECT_FALSE(tableText(dbPath(), "patients").contains(kChild)) << "names are encrypted too";
    QFile session(sessionPath());
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    EXPECT_TRUE(SessionSeal::isSealed(session.readAll()));

    // The other account of the platform that used this folder waits for Ola's grant.
    AuthService &jan = startRun();
    ASSERT_TRUE(await(jan.signInWithEmailPassword(kJan, kPassword)).ok);
    EXPECT_EQ(jan.recordAccess(), RecordAccess::Waiting);
    EXPECT_TRUE(EncryptionHelper::isLocked());
}

TEST_F(FirebaseKeySlotsTest, WithAConfiguredKeyARestartOpensAtOnce)
{
    qputenv("KORVENA_RECORD_KEY", "Configured-key-0123456789abcdefg");
    {
        AuthService &service = startRun();
        ASSERT_TRUE(registerAccount(service, kOla, QStringLiteral("Ola Nowak")).ok);
        EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
        EXPECT_TRUE(service.pendingRecoveryCode().isEmpty());
        ASSERT_TRUE(DatabaseHelper::instance().insertPatientSync(kChild, kRecord).ok());
    }
    AuthService &service = startRun();
    ASSERT_TRUE(service.currentUser());
    EXPECT_EQ(service.currentUser()->email, kOla);
    EXPECT_EQ(service.recordAccess(), RecordAccess::Open);
    expectTheRecord();
    EXPECT_EQ(keySlots(), QString());
    EXPECT_FALSE(QFile::exists(QDir(dataDir()).filePath(SessionSeal::keyFileName())));
}

} // namespace
} // namespace korvena
