// Opening the records with a password, beside the Argon2id derivation alone, in the same run:
//   unwrap of a slot (one derivation + the wrap's check)     goal: under 1.1 x the derivation
//   a whole local sign-in with the unwrap                   goal: under 1.1 x (the account's check and the
//                                                           slot share one derivation)
//   the lock and unlock of the records (key dropped behind the storage queue, then unwrapped again)
// All at libsodium's interactive cost, as the program uses.

#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/services/key_vault.h"
#include "core/services/local_auth_backend.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <memory>

using namespace korvena;

namespace {

const QString kPassword = QStringLiteral("haslo-do-pomiaru");

struct Folder {
    QTemporaryDir dir;
    std::unique_ptr<LocalAuthBackend> backend;
    KeyVault vault;
    AuthUser user;

    Folder()
    {
        qunsetenv("KORVENA_RECORD_KEY");
        AppConfig::setDataDirectory(dir.path());
        DatabaseHelper::instance().close();
        EncryptionHelper::resetForTesting();
        backend = std::make_unique<LocalAuthBackend>(dir.path());
        backend->initialize();
        PasswordKey key;
        user = backend->createUserWithKey(QStringLiteral("pomiar@poradnia.pl"), kPassword, &key);
        vault.open(user, kPassword, &key);
        vault.forget();
    }
};

Folder &folder()
{
    static Folder f;
    return f;
}

void BM_Argon2idDerivation(benchmark::State &state)
{
    unsigned char salt[crypto_pwhash_SALTBYTES] = {};
    unsigned char out[32];
    const QByteArray password = kPassword.toUtf8();
    for (auto _ : state) {
        if (crypto_pwhash(out, sizeof out, password.constData(), std::size_t(password.size()), salt,
                crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                crypto_pwhash_ALG_ARGON2ID13)
            != 0)
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(out);
    }
}

void BM_SlotUnwrap(benchmark::State &state)
{
    Folder &f = folder();
    for (auto _ : state) {
        f.vault.open(f.user, kPassword);
        state.PauseTiming();
        f.vault.forget();
        state.ResumeTiming();
    }
}

void BM_LocalSignInWithUnwrap(benchmark::State &state)
{
    Folder &f = folder();
    for (auto _ : state) {
        PasswordKey key;
        const AuthUser user = f.backend->signInWithKey(f.user.email, kPassword, &key);
        f.vault.open(user, kPassword, &key);
        state.PauseTiming();
        f.vault.forget();
        state.ResumeTiming();
    }
}

void BM_LockAndUnlock(benchmark::State &state)
{
    Folder &f = folder();
    auto vault = std::make_shared<KeyVault>();
    vault->open(f.user, kPassword);
    for (auto _ : state) {
        KeyVault::forgetBehindWrites(vault).waitForFinished();
        vault->open(f.user, kPassword);
    }
    vault->forget();
}

} // namespace

BENCHMARK(BM_Argon2idDerivation)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SlotUnwrap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LocalSignInWithUnwrap)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LockAndUnlock)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
