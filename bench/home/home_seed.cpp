// home_seed <data folder> <rows>: diagnoses plus a remembered local sign-in, so the program opens
// on the home page (screenshots, memory figures).

#include "home_seed_data.h"

#include "core/services/auth_service.h"
#include "startup.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // The application object must exist before the event pumping in the wait loop below.
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("home_seed <folder> <rows>\n", stderr);
        return 2;
    }
    // The folder is set before it is ensured and before seed opens the database, so the rows land
    // there.
    korvena::AppConfig::setDataDirectory(QString::fromLocal8Bit(argv[1]));
    qputenv("KORVENA_AUTH", "local");
    if (const QString e = korvena::AppConfig::ensureDataDirectory(); !e.isEmpty())
        return 1;
    // atoi yields 0 for non-numeric text, and a count of 0 or less inserts no rows.
    homebench::seed(std::atoi(argv[2]));
    std::unique_ptr<korvena::AuthService> auth;
    if (const QString e = korvena::startup::startAuthentication(auth); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", e.toUtf8().constData());
        return 1;
    }
    const auto outcome = auth->registerWithEmailPassword(QStringLiteral("terapeuta@example.com"),
        QStringLiteral("seed-password-1"), QStringLiteral("Ewa Terapeutka"));
    // Registration finishes asynchronously. Events are pumped in slices of up to 20 ms until it is
    // done, so the database is not closed underneath it.
    while (!outcome.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    korvena::DatabaseHelper::instance().close();
    return 0;
}
