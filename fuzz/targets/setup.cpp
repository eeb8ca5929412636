#include "fuzz_targets.h"

#include "core/database/encryption_helper.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace korvena::fuzz {

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}
} // namespace

QString dataFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // A key of its own and folders of its own: nothing of a real installation is read or written.
    const QString home = dataFolder();
    qputenv("KORVENA_RECORD_KEY", "Korvena-fuzz-key-0123456789abcde");
    qputenv("KORVENA_DATA_DIR", QDir(home).filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("config")).toLocal8Bit());
    qInstallMessageHandler(quiet);
    EncryptionHelper::resetForTesting();
}

void fail(const char *property)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", property);
    std::fflush(stderr);
    std::abort();
}

} // namespace korvena::fuzz
