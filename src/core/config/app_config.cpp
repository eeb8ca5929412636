/*
 * Resolves deployment settings in a fixed order: a non-empty environment variable, then a
 * non-empty value in the per-user INI file, then the caller's fallback. The data folder path
 * resolved this way is cached in a function-local static that setDataDirectory can fill first, and
 * ensureDataDirectory creates that folder and checks it before the database opens there.
 */
#include "core/config/app_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace korvena {

QString AppConfig::settingsFilePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("korvena/korvena.ini"));
}

// A null envName skips the environment and an empty settingsKey skips the file. The file is opened
// only when it exists, so a read never creates it, and it is read again on each call, without
// caching.
QString AppConfig::value(const char *envName, const QString &settingsKey, const QString &fallback)
{
    if (envName) {
        const QByteArray env = qgetenv(envName);
        if (!env.isEmpty())
            return QString::fromUtf8(env);
    }
    const QString path = settingsFilePath();
    if (!settingsKey.isEmpty() && QFileInfo::exists(path)) {
        QSettings settings(path, QSettings::IniFormat);
        const QVariant v = settings.value(settingsKey);
        if (v.isValid() && !v.toString().isEmpty())
            return v.toString();
    }
    return fallback;
}

QString &AppConfig::configuredDataDirectory()
{
    static QString dir;
    return dir;
}

// Resolved once and then cached: later changes to the environment or the file take no effect.
// setDataDirectory with an empty path makes the next call resolve again.
QString AppConfig::dataDirectory()
{
    QString &dir = configuredDataDirectory();
    if (dir.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        dir = value(
            "KORVENA_DATA_DIR", QStringLiteral("dataDir"), QDir(base).filePath(QStringLiteral("korvena")));
    }
    return dir;
}

void AppConfig::setDataDirectory(const QString &path)
{
    configuredDataDirectory() = path;
}

// A path that exists but is a file is refused. Owner-only permissions are set only on a folder
// this call creates; a folder that already exists keeps its mode. The writable check runs in both
// cases.
QString AppConfig::ensureDataDirectory()
{
    const QString dir = dataDirectory();
    QFileInfo info(dir);
    if (info.exists() && !info.isDir())
        return QStringLiteral("Nie można utworzyć folderu danych: %1 (to nie jest folder)").arg(dir);
    if (!info.exists()) {
        if (!QDir().mkpath(dir))
            return QStringLiteral("Nie można utworzyć folderu danych: %1").arg(dir);
        // Health data: only the owner may list the folder.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!QFileInfo(dir).isWritable())
        return QStringLiteral("Folder danych nie jest zapisywalny: %1").arg(dir);
    return {};
}

} // namespace korvena
