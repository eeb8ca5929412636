#include "auth_emulator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Stops the emulator also when a test failed.
class EmulatorEnvironment : public ::testing::Environment {
public:
    void TearDown() override { korvena::test::stopSharedEmulator(); }
};

} // namespace

int main(int argc, char **argv)
{
    // The settings file and every deployment value come from the tests, never from this user.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    for (const char *name :
        { "KORVENA_AUTH", "KORVENA_RECORD_KEY", "KORVENA_DATA_DIR", "FIREBASE_AUTH_EMULATOR_HOST",
            "KORVENA_FIREBASE_API_KEY", "KORVENA_FIREBASE_APP_ID", "KORVENA_FIREBASE_MESSAGING_SENDER_ID",
            "KORVENA_FIREBASE_PROJECT_ID", "KORVENA_FIREBASE_AUTH_DOMAIN", "KORVENA_FIREBASE_STORAGE_BUCKET",
            "KORVENA_FIREBASE_MEASUREMENT_ID" })
        qunsetenv(name);

    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::AddGlobalTestEnvironment(new EmulatorEnvironment);
    return RUN_ALL_TESTS();
}
