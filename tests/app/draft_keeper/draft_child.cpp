// A form open in a process of its own: fills values on a fixed script, reports each draft write
// on stdout, then keeps typing until the test kills it.
// Arguments: <data folder>. The record key comes from the environment.
#include "app/draft_keeper.h"
#include "app/form_state.h"
#include "core/config/app_config.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

using namespace korvena;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    AppConfig::setDataDirectory(QString::fromLocal8Bit(argv[1]));

    FormState form;
    DraftKeeper keeper;
    keeper.setForm(&form);
    keeper.setTherapist(QStringLiteral("anna@example.com"));

    // Each round is typed key by key (50 ms apart), then left alone until its draft is written.
    const std::vector<std::function<void(int)>> rounds {
        [&](int) {
            QString name;
            for (const QChar c : QStringLiteral("Zofia Żak")) {
                name += c;
                form.setValue(QStringLiteral("name"), name);
                QCoreApplication::processEvents();
                QThread::msleep(50);
            }
        },
        [&](int) {
            form.setValue(QStringLiteral("visitType"), QStringLiteral("kontrolna"));
            form.setValue(QStringLiteral("atosController"), QStringLiteral("Odruch ATOS obecny po lewej"));
            keeper.setPage(1);
        },
    };
    int round = 0;
    QTimer typing;
    int keystroke = 0;
    QObject::connect(&typing, &QTimer::timeout, [&] {
        form.setValue(QStringLiteral("atosController"), QStringLiteral("niezapisane %1").arg(++keystroke));
    });
    const auto next = [&] {
        if (round < int(rounds.size())) {
            rounds[size_t(round)](round);
            ++round;
        } else {
            // Written up to here; what follows must not be in the draft the next start finds.
            typing.start(100);
            std::printf("typing\n");
            std::fflush(stdout);
        }
    };
    QObject::connect(&keeper, &DraftKeeper::written, [&] {
        std::printf("written %d\n", round);
        std::fflush(stdout);
        next();
    });
    QObject::connect(&keeper, &DraftKeeper::writeFailed, [](const QString &error) {
        std::printf("failed %s\n", qPrintable(error));
        std::fflush(stdout);
    });
    QTimer::singleShot(0, next);
    return app.exec();
}
