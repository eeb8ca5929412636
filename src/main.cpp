/*
 * Starts the program: built-in headless commands first, then a display check, the Qt application
 * with its names and Material style, and startup::run, which receives the QML engine and the auth
 * service pointer.
 */
#include "startup.h"

#include "core/services/auth_service.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstdlib>

#ifdef KORVENA_HAS_CLI
#include "core/cli/cli.h"
#endif

// Pulls the statically linked QML plugin into the executable so its module can be found.
Q_IMPORT_QML_PLUGIN(KorvenaPlugin)

static bool hasDisplay()
{
    // An explicitly chosen platform, offscreen for instance, needs no display.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
#if defined(Q_OS_LINUX)
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

int main(int argc, char *argv[])
{
#ifdef KORVENA_HAS_CLI
    // Headless commands need no window, sign-in or database.
    if (const auto status = korvena::cli::run(argc, argv))
        return *status;
#endif

    // Checked before QApplication is built, since it cannot start without a platform to open
    // windows on.
    if (!hasDisplay()) {
        std::fputs(
            "Korvena: brak ekranu (nie ustawiono DISPLAY ani WAYLAND_DISPLAY).\n"
            "Uruchom program w sesji graficznej, przez \"xvfb-run -a\" albo z QT_QPA_PLATFORM=offscreen.\n",
            stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvena"));
    QApplication::setOrganizationName(QStringLiteral("Korvena"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korvena"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    std::unique_ptr<korvena::AuthService> auth;
    QQmlApplicationEngine engine; // destroyed before the service it reads
    const QString error = korvena::startup::run(engine, auth);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "Korvena nie może wystartować: %s\n", error.toUtf8().constData());
        return 1;
    }
    return app.exec();
}
