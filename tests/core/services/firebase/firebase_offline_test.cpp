// What the backend does without a server: error mapping, configuration, a silent network.
#include "auth_emulator.h"

#include "core/config/app_config.h"
#include "core/database/encryption_helper.h"
#include "core/services/auth_service.h"
#include "core/services/firebase_auth_backend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvena {
namespace {

// One row per server error: `name` becomes the test's suffix, `serverMessage` is the raw text the
// server sends, `code` is the client code expected from `errorFromServer`, and `shown` is what
// `AuthService` finally shows.
struct ServerErrorRow {
    const char *name;
    const char *serverMessage;
    const char *code;
    const char *shown;
};

class ServerErrorTest : public ::testing::TestWithParam<ServerErrorRow> { };

TEST_P(ServerErrorTest, MapsToTheClientCodeAndItsMessage)
{
    const ServerErrorRow &row = GetParam();
    // The rows show the mapping rules. A known code, even with a " : " detail after it, maps to a
    // fixed client code and Polish text. An unknown code such as PROJECT_DISABLED becomes
    // lowercase with dashes and keeps its detail. A message that is not a code at all, like the
    // bad API key text, still gets its own code.
    const AuthException e = FirebaseAuthBackend::errorFromServer(QString::fromUtf8(row.serverMessage));
    EXPECT_EQ(e.code(), QString::fromUtf8(row.code));
    // `handleAuthException` takes an exception pointer, so the value is wrapped as a catch block
    // would see it. Codes without a Polish message come back as "Wystąpił błąd autoryzacji: " plus
    // an English sentence.
    EXPECT_EQ(AuthService::handleAuthException(std::make_exception_ptr(e)), QString::fromUtf8(row.shown));
}

// The name generator uses `row.name` as the test name, so each row's name must be unique and
// usable as a gtest identifier.
INSTANTIATE_TEST_SUITE_P(Codes, ServerErrorTest,
    ::testing::Values(ServerErrorRow { "EmailNotFound", "EMAIL_NOT_FOUND", "user-not-found",
                          "Nie znaleziono użytkownika o tym adresie e-mail." },
        ServerErrorRow { "InvalidPassword", "INVALID_PASSWORD", "wrong-password", "Błędne hasło." },
        ServerErrorRow { "EmailExists", "EMAIL_EXISTS", "email-already-in-use",
            "Ten adres e-mail jest już zarejestrowany." },
        ServerErrorRow {
            "InvalidEmail", "INVALID_EMAIL", "invalid-email", "Nieprawidłowy format adresu e-mail." },
        ServerErrorRow { "WeakPasswordWithDetail", "WEAK_PASSWORD : Password should be at least 6 characters",
            "weak-password", "Hasło jest zbyt słabe (minimum 6 znaków)." },
        ServerErrorRow { "InvalidLoginCredentials", "INVALID_LOGIN_CREDENTIALS", "invalid-credential",
            "Wystąpił błąd autoryzacji: The supplied auth credential is incorrect, malformed or has "
            "expired." },
        ServerErrorRow { "TooManyAttempts",
            "TOO_MANY_ATTEMPTS_TRY_LATER : Too many unsuccessful login attempts. Please try again later.",
            "too-many-requests",
            "Wystąpił błąd autoryzacji: We have blocked all requests from this device due to unusual "
            "activity. "
            "Try again later." },
        ServerErrorRow { "UserDisabled", "USER_DISABLED", "user-disabled",
            "Wystąpił błąd autoryzacji: The user account has been disabled by an administrator." },
        ServerErrorRow { "UnknownCodeKeepsTheDetail", "PROJECT_DISABLED : The project is switched off.",
            "project-disabled", "Wystąpił błąd autoryzacji: The project is switched off." },
        ServerErrorRow { "BadApiKey", "API key not valid. Please pass a valid API key.", "invalid-api-key",
            "Wystąpił błąd autoryzacji: Your API key is invalid, please check you have copied it "
            "correctly." }),
    [](const auto &info) { return std::string(info.param.name); });

// Deployment values, written the two ways a clinic can give them.
class FirebaseConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removing the settings file keeps values written by an earlier test from leaking in. The
        // variable selects the Firebase backend without giving it any key.
        QFile::remove(AppConfig::settingsFilePath());
        qputenv("KORVENA_AUTH", "firebase");
    }
    void TearDown() override
    {
        QFile::remove(AppConfig::settingsFilePath());
        // Environment variables outlive the test inside one process, so every variable a test may
        // set is cleared here.
        for (const char *name : { "KORVENA_AUTH", "KORVENA_FIREBASE_API_KEY", "KORVENA_FIREBASE_PROJECT_ID",
                 "FIREBASE_AUTH_EMULATOR_HOST" })
            qunsetenv(name);
    }
};

TEST_F(FirebaseConfigTest, MissingApiKeyStopsStartUpWithAPolishMessage)
{
    QString error;
    // With Firebase chosen and no API key anywhere, no backend is built and the reason is written
    // through the pointer.
    EXPECT_EQ(AuthService::createConfiguredBackend(&error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Brak klucza Web API Firebase"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("KORVENA_FIREBASE_API_KEY")));

    // Built directly, the backend refuses at initialize(), which start-up reports.
    QTemporaryDir dir;
    // Empty `FirebaseOptions` leave `apiKey` empty, so only `initialize()` can report it, and
    // `AuthService::initialize` passes that text on.
    AuthService service(std::make_unique<FirebaseAuthBackend>(FirebaseOptions {}, dir.path()));
    EXPECT_TRUE(service.initialize().contains(QStringLiteral("Brak klucza Web API Firebase")));
}

TEST_F(FirebaseConfigTest, OptionsComeFromTheSettingsFileAndTheEnvironmentWins)
{
    {
        // Creates the settings folder before `QSettings` writes the file there.
        QDir().mkpath(QFileInfo(AppConfig::settingsFilePath()).path());
        // The inner scope ends the `QSettings` object, which writes its values out before
        // `fromConfig` reads the file.
        QSettings settings(AppConfig::settingsFilePath(), QSettings::IniFormat);
        settings.setValue("auth/backend", "firebase");
        settings.setValue("firebase/apiKey", "key-from-settings");
        settings.setValue("firebase/appId", "1:42:web:abc");
        settings.setValue("firebase/messagingSenderId", "42");
        settings.setValue("firebase/projectId", "korvena-clinic");
        settings.setValue("firebase/authDomain", "korvena-clinic.firebaseapp.com");
        settings.setValue("firebase/storageBucket", "korvena-clinic.appspot.com");
        settings.setValue("firebase/measurementId", "G-XYZ");
    }
    // With the variable gone, `auth/backend` in the file is the only choice of backend, so the
    // check at 683 shows the file alone is enough.
    qunsetenv("KORVENA_AUTH");
    FirebaseOptions o = FirebaseOptions::fromConfig();
    EXPECT_EQ(o.apiKey, QStringLiteral("key-from-settings"));
    EXPECT_EQ(o.appId, QStringLiteral("1:42:web:abc"));
    EXPECT_EQ(o.messagingSenderId, QStringLiteral("42"));
    EXPECT_EQ(o.projectId, QStringLiteral("korvena-clinic"));
    EXPECT_EQ(o.authDomain, QStringLiteral("korvena-clinic.firebaseapp.com"));
    EXPECT_EQ(o.storageBucket, QStringLiteral("korvena-clinic.appspot.com"));
    EXPECT_EQ(o.measurementId, QStringLiteral("G-XYZ"));
    EXPECT_TRUE(o.emulatorHost.isEmpty());
    QString error;
    EXPECT_NE(AuthService::createConfiguredBackend(&error), nullptr) << error.toStdString();

    // Set after the file values, these show the environment wins for the API key, the project and
    // the emulator host.
    qputenv("KORVENA_FIREBASE_API_KEY", "key-from-env");
    qputenv("KORVENA_FIREBASE_PROJECT_ID", "demo-other");
    qputenv("FIREBASE_AUTH_EMULATOR_HOST", "127.0.0.1:9099");
    o = FirebaseOptions::fromConfig();
    EXPECT_EQ(o.apiKey, QStringLiteral("key-from-env"));
    EXPECT_EQ(o.projectId, QStringLiteral("demo-other"));
    EXPECT_EQ(o.emulatorHost, QStringLiteral("127.0.0.1:9099"));
}

// A host that accepts the connection and never answers: the call ends by the timeout.
TEST(FirebaseNetworkTest, SilentServerEndsInTheNetworkMessageWithoutHanging)
{
    // Port 0 takes any free port. The server listens but never reads or writes, so a request can
    // only end by the client's own timeout.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    FirebaseOptions options;
    options.apiKey = QStringLiteral("test-api-key");
    // `emulatorHost` points the backend's requests at this local port instead of the real service.
    options.emulatorHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    // A 300 ms timeout against the 8000 ms bound below leaves room for a slow machine while still
    // telling a timeout from a hang.
    options.requestTimeoutMs = 300;
    FirebaseAuthBackend backend(options, dir.path());
    backend.initialize();

    QElapsedTimer clock;
    clock.start();
    try {
        backend.signIn(QStringLiteral("ola@example.com"), QStringLiteral("secret1"));
        // Reached only if `signIn` returns normally, which would mean the silent host somehow
        // accepted a sign-in.
        FAIL() << "signed in against a silent host";
    } catch (const AuthException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("network-request-failed"));
        // `std::current_exception` inside the catch hands over the exception just caught, the same
        // path the service takes.
        EXPECT_EQ(AuthService::handleAuthException(std::current_exception()),
            QStringLiteral(
                "Wystąpił błąd autoryzacji: A network error (such as timeout, interrupted connection "
                "or unreachable host) has occurred."));
    }
    // Far above the timeout, far below a hang.
    EXPECT_LT(clock.elapsed(), 8000);
}

// The stored token is checked before any network use; these need no server at all.
struct StoredFileRow {
    const char *name;
    QByteArray content;
};

class StoredSessionTest : public ::testing::TestWithParam<StoredFileRow> { };

TEST_P(StoredSessionTest, UnreadableFileGivesNoUser)
{
    QTemporaryDir dir;
    // A fresh data folder and a reset encryption state, so the file is judged with no key left
    // over from another test.
    AppConfig::setDataDirectory(dir.path());
    EncryptionHelper::resetForTesting();
    {
        QFile file(QDir(dir.path()).filePath(FirebaseAuthBackend::sessionFileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The Empty row writes nothing, which leaves a file of zero length rather than no file.
        file.write(GetParam().content);
    }
    // Anything sent would reach this listener.
    QTcpServer listener;
    // Any request the backend sent would arrive at this port. It stays idle only if the stored
    // file is rejected before the network is used.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    FirebaseOptions options;
    options.apiKey = QStringLiteral("test-api-key");
    options.emulatorHost = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
    options.requestTimeoutMs = 300;
    FirebaseAuthBackend backend(options, dir.path());
    backend.initialize();
    // Each row must give no restored user; the file is refused instead of being read as a session.
    EXPECT_FALSE(backend.restoreSession().has_value());
    EXPECT_FALSE(listener.hasPendingConnections());
}

// The rows cover an empty file, plain JSON written without the seal, a short Base64 string and
// arbitrary bytes.
INSTANTIATE_TEST_SUITE_P(Files, StoredSessionTest,
    ::testing::Values(StoredFileRow { "Empty", QByteArray() },
        // A file someone wrote in the clear is no session either.
        StoredFileRow { "ClearText", QByteArrayLiteral(R"({"uid":"u1","refreshToken":"t"})") },
        StoredFileRow { "TooShortForTheCipher", QByteArrayLiteral("bm90IGEgdG9rZW4=") },
        StoredFileRow { "Garbage", QByteArrayLiteral("\x01\x02garbage") }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace korvena
