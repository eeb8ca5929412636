#include "startup.h"

#include "app/auth_state.h"
#include "app/localization.h"
#include "app/theme.h"
#include "app/window_placement.h"
#include "core/backup/backup_service.h"
#include "core/config/app_config.h"
#include "core/config/logging.h"
#include "core/database/encryption_helper.h"
#include "core/reports/diagnostic_pdf_generator.h"
#include "core/services/auth_service.h"

#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

#include <sqlite3.h>

namespace korvena::startup {

QString probeSqlite()
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString error;
    if (rc != SQLITE_OK)
        error = QStringLiteral("SQLite nie działa: %1")
                    .arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    if (db && sqlite3_close(db) != SQLITE_OK && error.isEmpty())
        error = QStringLiteral("SQLite nie działa: nie można zamknąć bazy w pamięci");
    return error;
}

QString prepareDataDirectory()
{
    QString error = AppConfig::ensureDataDirectory();
    // A restore whose swap was recorded but not finished completes before any database opens.
    if (error.isEmpty())
        error = backup::completePendingRestore(AppConfig::dataDirectory());
    return error;
}

void checkRecordKey()
{
    // A key of the wrong length still lets the program run (records stay plain), but say so once.
    if (const QString warning = EncryptionHelper::configurationWarning(); !warning.isEmpty())
        qCWarning(lcStorage).noquote() << warning;
    else if (!EncryptionHelper::usesKeySlots())
        qCWarning(lcStorage).noquote()
            << "Klucz rekordów jest ustawiony w konfiguracji (KORVENA_RECORD_KEY lub recordKey): każdy, "
               "kto go zna, odczyta wszystkie diagnozy; hasła terapeutów ich nie chronią.";
}

QString startAuthentication(std::unique_ptr<AuthService> &service)
{
    QString error;
    auto backend = AuthService::createConfiguredBackend(&error);
    if (!backend)
        return error;
    service = std::make_unique<AuthService>(std::move(backend));
    error = service->initialize();
    if (!error.isEmpty()) {
        service.reset();
        return error;
    }
    AuthState::setService(service.get());
    return {};
}

static void registerFontsNow()
{
    // Roboto comes with the report fonts (one registration serves the window and the PDFs).
    DiagnosticPdfGenerator::registerFonts();
    const QString icons = QStringLiteral(":/korvena/assets/fonts/MaterialIcons-Regular.ttf");
    if (QFontDatabase::addApplicationFont(icons) < 0)
        qCWarning(lcApp).noquote() << "Nie można wczytać czcionki:" << icons;
}

void registerFonts()
{
    static std::once_flag once;
    std::call_once(once, registerFontsNow);
}

void prepareEngine(QQmlApplicationEngine &engine)
{
    Theme::instance();
    // The static QML module is found through its resources wherever the binary runs.
    engine.addImportPath(QStringLiteral("qrc:/"));
}

// KORVENA_SCREENSHOT=file.png[:delay-ms] saves the window once and quits: for documentation
// and for looking at the pages on a machine without a screen.
static void installScreenshotHook(QQmlApplicationEngine &engine)
{
    const QString spec = qEnvironmentVariable("KORVENA_SCREENSHOT");
    if (spec.isEmpty())
        return;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return;
    const int colon = spec.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int delay = colon > 0 ? spec.mid(colon + 1).toInt(&ok) : 0;
    const QString path = ok ? spec.left(colon) : spec;
    QTimer::singleShot(ok ? delay : 2500, window, [window, path] {
        window->grabWindow().save(path);
        QGuiApplication::quit();
    });
}

// KORVENA_EXIT_ON_FIRST_FRAME=loginPage quits right after the first frame that shows the named
// page, printing the monotonic clock of that frame ("first-frame <ns>"): the start-up figure of
// the benchmarks, which then does not include the tear-down.
static void installFirstFrameProbe(QQmlApplicationEngine &engine)
{
    const QString page = qEnvironmentVariable("KORVENA_EXIT_ON_FIRST_FRAME");
    if (page.isEmpty())
        return;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [window, page, done = false]() mutable {
        auto *item = window->findChild<QQuickItem *>(page);
        if (done || !item || !item->isVisible())
            return;
        done = true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
        std::printf("first-frame %lld\n", static_cast<long long>(ns));
        std::fflush(stdout);
        QMetaObject::invokeMethod(
            qApp, [] { QGuiApplication::exit(0); }, Qt::QueuedConnection);
    });
}

static const QUrl &rootViewUrl()
{
    static const QUrl url(QStringLiteral("qrc:/Korvena/app/Main.qml"));
    return url;
}

QString loadRootView(QQmlApplicationEngine &engine)
{
    registerFonts(); // the pages lay out text as they are created
    engine.load(rootViewUrl());
    if (engine.rootObjects().isEmpty())
        return QStringLiteral("Nie można załadować głównego widoku");
    // The root view starts hidden so that it first appears where it belongs.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        WindowPlacement::attach(window);
    installScreenshotHook(engine);
    installFirstFrameProbe(engine);
    return {};
}

QString run(QQmlApplicationEngine &engine, std::unique_ptr<AuthService> &service)
{
    // Before any page: Qt's own texts and formats in Polish.
    localization::install(QCoreApplication::instance());
    // Font files parse on a worker while the storage and sign-in steps run; the first page
    // waits for them.
    QFuture<void> fonts = QtConcurrent::run(registerFonts);
    QString error = probeSqlite();
    if (error.isEmpty())
        error = prepareDataDirectory();
    // The record key is read (or made) in the data folder on a worker, next to the fonts.
    QFuture<void> key;
    if (error.isEmpty())
        key = QtConcurrent::run(checkRecordKey);
    if (error.isEmpty())
        error = startAuthentication(service);
    // The root view and the controls it imports compile while the fonts finish; creating it
    // needs them. The engine keeps the compiled types for the load.
    std::optional<QQmlComponent> compiled;
    if (error.isEmpty()) {
        prepareEngine(engine);
        compiled.emplace(&engine, rootViewUrl());
    }
    fonts.waitForFinished();
    key.waitForFinished();
    return error.isEmpty() ? loadRootView(engine) : error;
}

} // namespace korvena::startup
