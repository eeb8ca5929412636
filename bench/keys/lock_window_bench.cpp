// The idle lock in the real window, an open form under it, beside one Argon2id derivation and the
// minimal window's frame in the same run:
//   lock     the idle timeout fires, to the first frame with the unlock page shown
//   unlock   the password submitted, to the first frame with the form page uncovered (one derivation)
// At libsodium's interactive cost, as the program uses; no record key configured.
#include "figures.h"

#include "app/auth_idle_lock.h"
#include "app/auth_state.h"
#include "core/config/app_config.h"
#include "core/services/auth_service.h"
#include "e2e/window_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <sodium.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

using namespace korvena;
using namespace korvena::bench;

namespace {

const QString kPassword = QStringLiteral("haslo-do-pomiaru");

// The program's window, signed in with key slots and a new diagnosis open.
struct LockedWindow {
    WindowDriver app;
    QString error;
    QPointer<QQuickItem> form;

    LockedWindow()
    {
        error = app.start();
        if (!error.isEmpty())
            return;
        if (!QTest::qWaitFor([&] { return app.gatePage() == QLatin1String("loginPage"); }, 10000)) {
            error = QStringLiteral("no sign-in page");
            return;
        }
        auto signedIn = AuthState::service()->registerWithEmailPassword(
            QStringLiteral("pomiar@poradnia.pl"), kPassword, QStringLiteral("Pomiar Blokady"));
        if (!QTest::qWaitFor([&] { return signedIn.isFinished(); }, 20000) || !signedIn.result().ok) {
            error = QStringLiteral("registration failed");
            return;
        }
        AuthState::instance()->acknowledgeRecoveryCode();
        if (!QTest::qWaitFor([&] { return app.gatePage() == QLatin1String("homePage"); }, 10000)
            || !app.click(QStringLiteral("newDiagnosisButton"))
            || !QTest::qWaitFor([&] { return app.find(QStringLiteral("diagnosticFormPage")); }, 10000)) {
            error = QStringLiteral("no form page");
            return;
        }
        form = app.find(QStringLiteral("diagnosticFormPage"));
    }

    IdleLock *idleLock() const { return app.window()->findChild<IdleLock *>(); }

    // Runs the loop until `done` holds, then until the next frame is on screen; the time in ns, or -1.
    qint64 toFrame(const QElapsedTimer &since, const std::function<bool()> &done)
    {
        if (!QTest::qWaitFor(done, 20000))
            return -1;
        bool swapped = false;
        const auto connection
            = QObject::connect(app.window(), &QQuickWindow::frameSwapped, [&] { swapped = true; });
        app.window()->update();
        const bool ok = QTest::qWaitFor([&] { return swapped; }, 5000);
        QObject::disconnect(connection);
        return ok ? since.nsecsElapsed() : -1;
    }
};

// Made at the first use, and gone before the application is.
std::unique_ptr<LockedWindow> g_window;

LockedWindow &lockedWindow()
{
    if (!g_window)
        g_window = std::make_unique<LockedWindow>();
    return *g_window;
}

void BM_MinimalWindowChange(benchmark::State &state)
{
    minimalWindowChange(state);
}

void BM_Argon2idDerivation(benchmark::State &state)
{
    unsigned char salt[crypto_pwhash_SALTBYTES] = {};
    unsigned char out[32];
    const QByteArray password = kPassword.toUtf8();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (crypto_pwhash(out, sizeof out, password.constData(), std::size_t(password.size()), salt,
                crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                crypto_pwhash_ALG_ARGON2ID13)
            != 0)
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(out);
        record(state, "derive", t.nsecsElapsed());
    }
}

void BM_WindowLockAndUnlock(benchmark::State &state)
{
    LockedWindow &w = lockedWindow();
    if (!w.error.isEmpty() || !w.form || !w.idleLock()) {
        state.SkipWithError(w.error.isEmpty() ? "no idle lock in the window" : qPrintable(w.error));
        return;
    }
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // What the idle timer's timeout does.
        emit w.idleLock()->idle();
        const qint64 locked = w.toFrame(t, [&] {
            QQuickItem *page = w.app.find(QStringLiteral("unlockPage"));
            return page && page->isVisible();
        });
        if (locked < 0) {
            state.SkipWithError("the unlock page did not show");
            return;
        }
        samples()["lock"].push_back(double(locked) / 1e6);

        QQuickItem *field = w.app.find(QStringLiteral("unlockPasswordField"));
        QQuickItem *page = w.app.find(QStringLiteral("unlockPage"));
        field->setProperty("text", kPassword);
        t.restart();
        QMetaObject::invokeMethod(page, "submit");
        const qint64 unlocked = w.toFrame(t, [&] {
            return AuthState::instance()->status() == AuthState::SignedIn
                && !w.app.find(QStringLiteral("unlockPage")) && w.form && w.form->isVisible();
        });
        if (unlocked < 0) {
            state.SkipWithError("the form page did not come back");
            return;
        }
        record(state, "unlock", unlocked);
    }
}

void printTable()
{
    g_window.reset();
    printFigures({ { "lock", "idle lock over an open form, to its frame", "minimalChange", 0 },
                     { "unlock", "unlock (password, one derivation), to the form's frame", "derive", 0 } },
        58,
        "Floors: lock beside the minimal window's change to its next frame; unlock beside one Argon2id "
        "derivation at the interactive cost.");
}

} // namespace

BENCHMARK(BM_MinimalWindowChange)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Argon2idDerivation)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowLockAndUnlock)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::FigureRun<QApplication> figures(argc, argv);
    // A folder of its own, never the user's; the records open only with the password.
    QTemporaryDir data;
    AppConfig::setDataDirectory(data.path());
    qunsetenv("KORVENA_RECORD_KEY");
    qunsetenv("KORVENA_LOCK_MINUTES");
    qputenv("KORVENA_AUTH", "local");
    return figures.run(argc, argv, printTable);
}
