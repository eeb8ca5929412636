// A second program on the same server database: one write through the database helper, then it
// prints the row's id and the save's time stamp.
//   e2e_server_probe insert NAME JSON | update ID NAME JSON | delete ID
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

using korvena::DatabaseHelper;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTemporaryDir local; // its own drafts, as another computer has
    korvena::AppConfig::setDataDirectory(local.path());
    DatabaseHelper &db = DatabaseHelper::instance();
    db.setTherapist(QStringLiteral("Ewa z gabinetu 2"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString command = args.value(0);
    QString error;
    if (command == QLatin1String("insert") && args.size() == 3) {
        const auto r = db.insertPatientSync(args[1], args[2]);
        error = r.error;
        if (r.ok())
            out << r.value << ' ' << r.stamp << '\n';
    } else if (command == QLatin1String("update") && args.size() == 4) {
        const auto r = db.updatePatientSync(args[1].toLongLong(), args[2], args[3]);
        error = r.ok() && r.value != 1 ? QStringLiteral("no such row") : r.error;
        if (r.ok())
            out << args[1] << ' ' << r.stamp << '\n';
    } else if (command == QLatin1String("delete") && args.size() == 2) {
        const auto r = db.deletePatientSync(args[1].toLongLong());
        error = r.error;
    } else {
        error = QStringLiteral("usage: insert NAME JSON | update ID NAME JSON | delete ID");
    }
    out.flush();
    db.close();
    if (!error.isEmpty()) {
        err << error << '\n';
        return 1;
    }
    return 0;
}
