// Opening the records with a Firebase account (the Auth emulator on this computer), beside the
// Argon2id derivation alone, in the same run:
//   the platform's sign-in alone (password check and profile: two requests)
//   the sign-in with the unwrap of the account's slot      goal: under 1.1 x the derivation
// The slot is at libsodium's interactive cost, as the program uses. The real service adds its own
// round trips over the internet to the platform's figure.

#include "core/services/firebase/auth_emulator.h"

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/services/firebase_auth_backend.h"
#include "core/services/key_vault.h"
#include "core/services/password_key.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <memory>

using namespace korvena;

namespace {

const QString kEmail = QStringLiteral("pomiar@poradnia.pl");
const QString kPassword = QStringLiteral("haslo-do-pomiaru");

struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<FirebaseAuthBackend> backend;
    KeyVault vault;

    explicit Folder(const QString &host)
    {
        qunsetenv("KORVENA_RECORD_KEY");
        AppConfig::setDataDirectory(dir.path());
        DatabaseHelper::instance().close();
        EncryptionHelper::resetForTesting();
        backend = std::make_unique<FirebaseAuthBackend>(test::emulatorOptions(host), dir.path());
        backend->initialize();
        const AuthUser user = backend->createUser(kEmail, kPassword);
        vault.open(user, kPassword);
        vault.forget();
    }
};

std::unique_ptr<Folder> g_folder;

void BM_Argon2idDerivation(benchmark::State &state)
{
    const QByteArray salt = PasswordKey::freshSalt();
    const KeyVault::Cost cost = KeyVault::interactiveCost();
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordKey::derive(kPassword, salt, cost.opsLimit, cost.memLimit).key());
}

void BM_FirebaseSignIn(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_folder->backend->signIn(kEmail, kPassword));
}

void BM_FirebaseSignInWithUnwrap(benchmark::State &state)
{
    for (auto _ : state) {
        const AuthUser user = g_folder->backend->signIn(kEmail, kPassword);
        g_folder->vault.open(user, kPassword);
        state.PauseTiming();
        g_folder->vault.forget();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Argon2idDerivation)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirebaseSignIn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirebaseSignInWithUnwrap)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0)
        return 1;
    if (qEnvironmentVariableIsEmpty("KORVENA_TEST_SOURCE_DIR"))
        qputenv("KORVENA_TEST_SOURCE_DIR", KORVENA_SOURCE_DIR);
    test::AuthEmulator emulator;
    if (const QString error = emulator.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    g_folder = std::make_unique<Folder>(emulator.host());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_folder.reset();
    return 0;
}
