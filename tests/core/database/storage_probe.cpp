// A second process for the storage tests: the key comes from the environment or the key file,
// exactly as in the application.
//   storage_probe write <dataDir> <name> <json>   prints the new id
//   storage_probe read <dataDir>                  prints one line per row: id, tab, data_json
//   storage_probe insert-loop <dataDir>           inserts until killed, printing each committed id
//   storage_probe update <dataDir> <id> <json>    saves the row again
//   storage_probe delete <dataDir> <id>           deletes the row
// With KORVENA_DATABASE_URL set, the rows are those of that server, as in the application.

#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QString>

#include <cstdio>
#include <cstring>

using namespace korvena;

namespace {
QString loopRecord(long seq)
{
    // About the size of a real diagnosis, so a kill often lands inside a multi-page write.
    return QStringLiteral("{\"name\":\"Dziecko %1\",\"seq\":%1,\"notes\":\"%2\"}")
        .arg(seq)
        .arg(QString(4000, u'ż'));
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s write|read|insert-loop <dataDir> ...\n", argv[0]);
        return 2;
    }
    AppConfig::setDataDirectory(QString::fromLocal8Bit(argv[2]));
    DatabaseHelper &db = DatabaseHelper::instance();
    const char *mode = argv[1];

    if (std::strcmp(mode, "write") == 0 && argc == 5) {
        const auto result = db.insertPatientSync(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]));
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", result.error.toUtf8().constData());
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(result.value));
        return 0;
    }
    if (std::strcmp(mode, "read") == 0) {
        const auto result = db.getAllPatientsSync();
        if (!result.ok()) {
            std::fprintf(stderr, "%s\n", result.error.toUtf8().constData());
            return 1;
        }
        for (const PatientRow &row : result.value)
            std::printf("%lld\t%s\n", static_cast<long long>(row.id), row.dataJson.toUtf8().constData());
        return 0;
    }
    if ((std::strcmp(mode, "update") == 0 && argc == 5) || (std::strcmp(mode, "delete") == 0 && argc == 4)) {
        const qint64 id = QByteArray(argv[3]).toLongLong();
        const auto result = std::strcmp(mode, "update") == 0
            ? db.updatePatientSync(id, QStringLiteral("Probe"), QString::fromUtf8(argv[4]))
            : db.deletePatientSync(id);
        if (!result.ok() || result.value != 1) {
            std::fprintf(stderr, "%s\n", result.error.toUtf8().constData());
            return 1;
        }
        return 0;
    }
    if (std::strcmp(mode, "insert-loop") == 0) {
        for (long seq = 1;; ++seq) {
            const auto result = db.insertPatientSync(QStringLiteral("Dziecko %1").arg(seq), loopRecord(seq));
            if (!result.ok()) {
                std::fprintf(stderr, "%s\n", result.error.toUtf8().constData());
                return 1;
            }
            // Printed only after the commit returned: every id read by the parent is committed.
            std::printf("%lld %ld\n", static_cast<long long>(result.value), seq);
            std::fflush(stdout);
        }
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
