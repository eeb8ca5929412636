// Runs one restore with --replace so that a test can kill it anywhere:
//   restore_probe <backup file> <data folder>      (passphrase from KORVENA_BACKUP_PASSPHRASE)
// Exit 0 when restored, 2 or 1 as the command would.

#include "core/backup/backup_service.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <backup> <dataDir>\n", argv[0]);
        return 2;
    }
    const QByteArray passphrase = qgetenv("KORVENA_BACKUP_PASSPHRASE");
    const auto result = korvena::backup::restoreBackup(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), passphrase, true);
    if (!result.ok())
        std::fprintf(stderr, "%s\n", result.error.toUtf8().constData());
    return result.ok() ? 0 : result.status == korvena::backup::Status::Refused ? 2 : 1;
}
