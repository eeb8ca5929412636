// The backend against the real Auth emulator of firebase-tools.
#include "auth_emulator.h"

#include "core/config/app_config.h"
#include "core/database/encryption_helper.h"
#include "core/services/auth_service.h"
#include "core/services/firebase_auth_backend.h"
#include "core/services/session_seal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvena {
namespace {

const QString kEmail = QStringLiteral("ola@example.com");
const QString kPassword = QStringLiteral("secret1");

template <typename T> T await(QFuture<T> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
    return future.isFinished() ? future.result() : T {};
}

FirebaseOptions optionsFor(const QString &host)
{
    return test::emulatorOptions(host);
}

class FirebaseEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString error = test::readySharedEmulator();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(dir.isValid());
        // No record key: the token is sealed with a key made in this test's folder.
        AppConfig::setDataDirectory(dir.path());
        EncryptionHelper::resetForTesting();
    }
    void TearDown() override
    {
        qunsetenv("KORVENA_RECORD_KEY");
        EncryptionHelper::resetForTesting();
    }

    std::unique_ptr<FirebaseAuthBackend> backend(const QString &host = test::sharedEmulator().host())
    {
        auto b = std::make_unique<FirebaseAuthBackend>(optionsFor(host), dir.path());
        b->initialize();
        return b;
    }

    QString sessionPath() const { return QDir(dir.path()).filePath(FirebaseAuthBackend::sessionFileName()); }

    QTemporaryDir dir;
};

TEST_F(FirebaseEmulatorTest, RegistrationSetsTheNameAndSignsIn)
{
    AuthService service(backend());
    QSignalSpy spy(&service, &AuthService::authStateChanged);
    ASSERT_TRUE(service.initialize().isEmpty());
    ASSERT_TRUE(spy.wait(30000));
    EXPECT_FALSE(spy.last().at(0).toBool());

    const AuthOutcome out
        = await(service.registerWithEmailPassword(kEmail, kPassword, QStringLiteral("Ola Nowak")));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_FALSE(out.user.uid.isEmpty());
    EXPECT_EQ(out.user.email, kEmail);
    EXPECT_EQ(out.user.displayName, QStringLiteral("Ola Nowak"));
    ASSERT_TRUE(service.currentUser().has_value());
    EXPECT_EQ(service.currentUser()->displayName, QStringLiteral("Ola Nowak"));

    // The name is the platform's, not only this run's: another computer signing in sees it.
    QTemporaryDir other;
    FirebaseAuthBackend second(optionsFor(test::sharedEmulator().host()), other.path());
    second.initialize();
    const AuthUser again = second.signIn(kEmail, kPassword);
    EXPECT_EQ(again.uid, out.user.uid);
    EXPECT_EQ(again.displayName, QStringLiteral("Ola Nowak"));
}

struct RefusalRow {
    const char *name;
    bool registering;
    const char *email;
    const char *password;
    const char *code;
    const char *shown;
};

class FirebaseRefusalTest : public FirebaseEmulatorTest, public ::testing::WithParamInterface<RefusalRow> { };

TEST_P(FirebaseRefusalTest, ShowsTheMappedMessageAndSignsNobodyIn)
{
    const RefusalRow &row = GetParam();
    auto b = backend();
    b->createUser(kEmail, kPassword);
    b->signOut();

    const QString email = QString::fromUtf8(row.email);
    const QString password = QString::fromUtf8(row.password);
    try {
        if (row.registering)
            b->createUser(email, password);
        else
            b->signIn(email, password);
        FAIL() << "the platform accepted it";
    } catch (const AuthException &e) {
        EXPECT_EQ(e.code(), QString::fromUtf8(row.code)) << e.message().toStdString();
        EXPECT_EQ(AuthService::handleAuthException(std::current_exception()), QString::fromUtf8(row.shown));
    }
    EXPECT_FALSE(QFile::exists(sessionPath()));
    EXPECT_FALSE(backend()->restoreSession().has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, FirebaseRefusalTest,
    ::testing::Values(RefusalRow { "WrongPassword", false, "ola@example.com", "secret2", "wrong-password",
                          "Błędne hasło." },
        RefusalRow { "UnknownUser", false, "jan@example.com", "secret1", "user-not-found",
            "Nie znaleziono użytkownika o tym adresie e-mail." },
        RefusalRow { "DuplicateEmail", true, "ola@example.com", "another1", "email-already-in-use",
            "Ten adres e-mail jest już zarejestrowany." },
        RefusalRow { "WeakPassword", true, "jan@example.com", "12345", "weak-password",
            "Hasło jest zbyt słabe (minimum 6 znaków)." },
        RefusalRow {
            "BadEmail", true, "jan@", "secret1", "invalid-email", "Nieprawidłowy format adresu e-mail." },
        // Six blanks pass the page's check and arrive trimmed: the platform decides.
        RefusalRow { "EmptyPassword", false, "ola@example.com", "", "missing-password",
            "Wystąpił błąd autoryzacji: A non-empty password must be provided." }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(FirebaseEmulatorTest, SignInIsKeptAcrossARestartSealedAndUntilSignOut)
{
    QString uid;
    {
        auto first = backend();
        EXPECT_FALSE(first->restoreSession().has_value());
        uid = first->createUser(kEmail, kPassword).uid;
        first->updateDisplayName({ uid, kEmail, {} }, QStringLiteral("Ola Nowak"));
    }
    QFile file(sessionPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    file.close();
    // The emulator's tokens are Base64 JSON ("eyJ..."); none of it, nor who signed in, is readable.
    EXPECT_FALSE(stored.contains("eyJ"));
    EXPECT_FALSE(stored.contains(uid.toUtf8()));
    EXPECT_FALSE(stored.contains("ola@"));
    EXPECT_EQ(QFile::permissions(sessionPath()) & 0x0ff, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(sessionPath()).testFlag(QFileDevice::ReadOwner));

    {
        auto restarted = backend();
        const auto user = restarted->restoreSession();
        ASSERT_TRUE(user.has_value());
        EXPECT_EQ(user->uid, uid);
        EXPECT_EQ(user->email, kEmail);
        EXPECT_EQ(user->displayName, QStringLiteral("Ola Nowak"));
        // A restored sign-in can still act as the user.
        EXPECT_EQ(restarted->updateDisplayName(*user, QStringLiteral("Ola Kowalska")).displayName,
            QStringLiteral("Ola Kowalska"));
        restarted->signOut();
    }
    EXPECT_FALSE(QFile::exists(sessionPath()));
    EXPECT_FALSE(backend()->restoreSession().has_value());
}

TEST_F(FirebaseEmulatorTest, WithoutAUsableRecordKeyTheSignInHoldsButIsNotWritten)
{
    backend()->createUser(kEmail, kPassword);
    ASSERT_TRUE(QFile::exists(sessionPath()));
    // A key of the wrong length leaves the cipher passing text through unchanged.
    qputenv("KORVENA_RECORD_KEY", "too-short");
    EncryptionHelper::resetForTesting();

    auto b = backend();
    const AuthUser user = b->signIn(kEmail, kPassword);
    EXPECT_EQ(user.email, kEmail);
    EXPECT_EQ(
        b->updateDisplayName(user, QStringLiteral("Ola Nowak")).displayName, QStringLiteral("Ola Nowak"));
    // The earlier sealed token went too: it was another sign-in.
    EXPECT_FALSE(QFile::exists(sessionPath()));
    EXPECT_FALSE(backend()->restoreSession().has_value());
}

// A remembered token that is no longer any good shows the sign-in page.
struct LostSessionRow {
    const char *name;
    std::function<void(const QString &sessionPath)> spoil;
    bool fileRemains;
};

class FirebaseLostSessionTest : public FirebaseEmulatorTest,
                                public ::testing::WithParamInterface<LostSessionRow> { };

TEST_P(FirebaseLostSessionTest, GivesNoUser)
{
    backend()->createUser(kEmail, kPassword);
    ASSERT_TRUE(QFile::exists(sessionPath()));
    GetParam().spoil(sessionPath());
    EXPECT_FALSE(backend()->restoreSession().has_value());
    EXPECT_EQ(QFile::exists(sessionPath()), GetParam().fileRemains);
    // The page is usable: a new sign-in works and is remembered.
    backend()->createUser(QStringLiteral("jan@example.com"), kPassword);
    const auto restored = backend()->restoreSession();
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->email, QStringLiteral("jan@example.com"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FirebaseLostSessionTest,
    ::testing::Values(
        // Deleted on the server: the token is worthless and goes.
        LostSessionRow { "AccountDeleted",
            [](const QString &) { ASSERT_TRUE(test::sharedEmulator().clearAccounts()); }, false },
        // Another record key cannot open it; it stays for the key that can.
        LostSessionRow { "OtherRecordKey",
            [](const QString &) {
                qputenv("KORVENA_RECORD_KEY", "0123456789abcdef0123456789abcdef");
                EncryptionHelper::resetForTesting();
            },
            true },
        // Under key slots the token has a key of its own: another one cannot open it either.
        LostSessionRow { "OtherSessionKey",
            [](const QString &path) {
                QFile key(QFileInfo(path).dir().filePath(SessionSeal::keyFileName()));
                ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
                key.write(QByteArray(32, 'k'));
            },
            true },
        LostSessionRow { "Truncated",
            [](const QString &path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                const QByteArray sealed = file.readAll();
                file.resize(0);
                file.write(sealed.left(sealed.size() / 2));
            },
            true }),
    [](const auto &info) { return std::string(info.param.name); });

// Runs its own emulator, which it stops half-way.
TEST(FirebaseEmulatorStoppedTest, NetworkMessageNoHangAndTheTokenIsKept)
{
    test::AuthEmulator emulator;
    const QString error = emulator.start();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QTemporaryDir dir;
    AppConfig::setDataDirectory(dir.path());
    EncryptionHelper::resetForTesting();
    const QString sessionPath = QDir(dir.path()).filePath(FirebaseAuthBackend::sessionFileName());

    {
        FirebaseAuthBackend b(optionsFor(emulator.host()), dir.path());
        b.initialize();
        b.createUser(kEmail, kPassword);
    }
    AuthService service(std::make_unique<FirebaseAuthBackend>(optionsFor(emulator.host()), dir.path()));
    QSignalSpy spy(&service, &AuthService::authStateChanged);
    ASSERT_TRUE(service.initialize().isEmpty());
    ASSERT_TRUE(spy.wait(30000));
    ASSERT_TRUE(spy.last().at(0).toBool());

    emulator.stop();
    const QString networkMessage
        = QStringLiteral("Wystąpił błąd autoryzacji: A network error (such as timeout, "
                         "interrupted connection or unreachable host) has occurred.");
    QElapsedTimer clock;
    clock.start();
    AuthOutcome out = await(service.signInWithEmailPassword(kEmail, kPassword));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, networkMessage);
    // The page stays usable: the next attempt answers the same way.
    out = await(service.registerWithEmailPassword(
        QStringLiteral("jan@example.com"), kPassword, QStringLiteral("Jan Kowalski")));
    EXPECT_EQ(out.message, networkMessage);
    EXPECT_LT(clock.elapsed(), 20000);

    // Starting without the network: nobody signed in, but the token waits for the next start.
    FirebaseAuthBackend offline(optionsFor(emulator.host()), dir.path());
    offline.initialize();
    EXPECT_FALSE(offline.restoreSession().has_value());
    EXPECT_TRUE(QFile::exists(sessionPath));
}

} // namespace
} // namespace korvena
