#include "core/services/auth_service.h"
#include "core/services/local_auth_backend.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvena {
namespace {

template <typename T> T await(QFuture<T> future)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    return future.isFinished() ? future.result() : T {};
}

struct State {
    bool signedIn;
    AuthUser user;
};

State stateAt(const QSignalSpy &spy, qsizetype index)
{
    return { spy.at(index).at(0).toBool(), spy.at(index).at(1).value<AuthUser>() };
}

class AuthServiceTest : public ::testing::Test {
protected:
    std::unique_ptr<AuthService> startService(const QString &folder)
    {
        return std::make_unique<AuthService>(
            std::make_unique<LocalAuthBackend>(folder, LocalAuthBackend::minimumCost()));
    }
    // Starts the service and waits for its first sign-in state.
    std::unique_ptr<AuthService> startAndWait(QSignalSpy *&spy)
    {
        auto service = startService(dir.path());
        spy = new QSignalSpy(service.get(), &AuthService::authStateChanged);
        spies.emplace_back(spy);
        EXPECT_TRUE(service->initialize().isEmpty());
        EXPECT_TRUE(spy->count() == 1 || spy->wait(10000));
        return service;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

TEST_F(AuthServiceTest, FirstStateArrivesAfterInitializeReturns)
{
    auto service = startService(dir.path());
    QSignalSpy spy(service.get(), &AuthService::authStateChanged);
    ASSERT_TRUE(spy.isValid());
    EXPECT_EQ(service->initialize(), QString());
    // The gate shows its spinner until the stream delivers.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(service->hasState());

    ASSERT_TRUE(spy.wait(10000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(stateAt(spy, 0).signedIn);
    EXPECT_TRUE(service->hasState());
    EXPECT_FALSE(service->currentUser().has_value());
}

TEST_F(AuthServiceTest, RegistrationSignsInWithNameAndIsRememberedUntilSignOut)
{
    QString uid;
    {
        QSignalSpy *spy = nullptr;
        auto service = startAndWait(spy);
        const AuthOutcome out = await(service->registerWithEmailPassword(
            QStringLiteral("ola@example.com"), QStringLiteral("secret1"), QStringLiteral("Ola Nowak")));
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(out.user.displayName, QStringLiteral("Ola Nowak"));
        ASSERT_EQ(spy->count(), 2);
        const State state = stateAt(*spy, 1);
        EXPECT_TRUE(state.signedIn);
        EXPECT_EQ(state.user.displayName, QStringLiteral("Ola Nowak"));
        EXPECT_EQ(state.user.email, QStringLiteral("ola@example.com"));
        ASSERT_TRUE(service->currentUser().has_value());
        uid = service->currentUser()->uid;

        // A refused sign-in shows its message and leaves the state alone.
        const AuthOutcome refused = await(
            service->signInWithEmailPassword(QStringLiteral("ola@example.com"), QStringLiteral("secret2")));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.message, QStringLiteral("Błędne hasło."));
        EXPECT_EQ(spy->count(), 2);
    }
    {
        QSignalSpy *spy = nullptr;
        auto service = startAndWait(spy);
        const State first = stateAt(*spy, 0);
        EXPECT_TRUE(first.signedIn);
        EXPECT_EQ(first.user.uid, uid);
        EXPECT_EQ(first.user.displayName, QStringLiteral("Ola Nowak"));

        service->signOut();
        ASSERT_TRUE(spy->wait(10000));
        EXPECT_FALSE(stateAt(*spy, 1).signedIn);
        EXPECT_FALSE(service->currentUser().has_value());
    }
    QSignalSpy *spy = nullptr;
    auto service = startAndWait(spy);
    EXPECT_FALSE(stateAt(*spy, 0).signedIn);

    const AuthOutcome again = await(
        service->signInWithEmailPassword(QStringLiteral("OLA@example.com"), QStringLiteral("secret1")));
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    ASSERT_EQ(spy->count(), 2);
    EXPECT_TRUE(stateAt(*spy, 1).signedIn);
    EXPECT_EQ(stateAt(*spy, 1).user.uid, uid);
}

// Creates accounts but cannot name them, like a network failure after sign-up.
class NamingFailsBackend : public AuthBackend {
public:
    void initialize() override { }
    std::optional<AuthUser> restoreSession() override { return std::nullopt; }
    AuthUser signIn(const QString &, const QString &) override { throw std::logic_error("unused"); }
    AuthUser createUser(const QString &email, const QString &) override
    {
        return AuthUser { QStringLiteral("abc123"), email, {} };
    }
    AuthUser updateDisplayName(const AuthUser &, const QString &) override
    {
        throw AuthException(
            QStringLiteral("network-request-failed"), QStringLiteral("A network error has occurred."));
    }
    void signOut() override { }
};

TEST_F(AuthServiceTest, NamingFailureAfterSignUpShowsMessageButSignsIn)
{
    AuthService service(std::make_unique<NamingFailsBackend>());
    QSignalSpy spy(&service, &AuthService::authStateChanged);
    ASSERT_TRUE(service.initialize().isEmpty());
    ASSERT_TRUE(spy.wait(10000));

    const AuthOutcome out = await(service.registerWithEmailPassword(
        QStringLiteral("ola@example.com"), QStringLiteral("secret1"), QStringLiteral("Ola Nowak")));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.message, QStringLiteral("Wystąpił błąd autoryzacji: A network error has occurred."));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(stateAt(spy, 1).signedIn);
    EXPECT_EQ(stateAt(spy, 1).user.uid, QStringLiteral("abc123"));
}

TEST_F(AuthServiceTest, CorruptAccountFileShowsSignInPageAndUnknownError)
{
    QFile file(QDir(dir.path()).filePath(LocalAuthBackend::accountsFileName()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, '\x7f'));
    file.close();

    QSignalSpy *spy = nullptr;
    auto service = startAndWait(spy);
    ASSERT_EQ(spy->count(), 1);
    EXPECT_FALSE(stateAt(*spy, 0).signedIn);

    const AuthOutcome out = await(service->registerWithEmailPassword(
        QStringLiteral("ola@example.com"), QStringLiteral("secret1"), QStringLiteral("Ola Nowak")));
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("Wystąpił nieznany błąd: ")))
        << out.message.toStdString();
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(AuthServiceTest, UnusableFolderFailsInitialize)
{
    const QString notAFolder = QDir(dir.path()).filePath(QStringLiteral("plain-file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto service = startService(notAFolder);
    EXPECT_TRUE(service->initialize().startsWith(QStringLiteral("Nie można uruchomić usługi logowania: ")));
}

} // namespace
} // namespace korvena
