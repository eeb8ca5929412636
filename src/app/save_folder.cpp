/*
 * Keeps the folder where the PDF save dialog starts, under one key of the application's INI
 * settings file. It also turns the file URLs or plain paths the dialog returns into local paths
 * for existence checks, suffixing and naming. Each method opens the settings file again, so
 * nothing is cached between calls.
 */
#include "app/save_folder.h"

#include "core/config/app_config.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using korvena::AppConfig;

namespace {

const QString lastFolderKey = QStringLiteral("pdfExport/lastFolder");

QString localPath(const QVariant &file)
{
    // A QUrl value is used as it is. Any other value is read as text, and relative paths resolve
    // against the current directory.
    const QUrl url = file.metaType() == QMetaType::fromType<QUrl>()
        ? file.toUrl()
        : QUrl::fromUserInput(file.toString(), QDir::currentPath(), QUrl::AssumeLocalFile);
    // A non-local URL gives only its path part.
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

} // namespace

SaveFolder::SaveFolder(QObject *parent)
    : QObject(parent)
{
}

QUrl SaveFolder::documentsFolder() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A fresh account may not have the folder yet; it is where documents belong, so make it.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder);
}

QUrl SaveFolder::initialFolder() const
{
    const QSettings settings(AppConfig::settingsFilePath(), QSettings::IniFormat);
    const QString last = settings.value(lastFolderKey).toString();
    // A remembered folder that has since been deleted falls back to the documents folder.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return QUrl::fromLocalFile(last);
    return documentsFolder();
}

void SaveFolder::remember(const QVariant &file)
{
    const QString path = localPath(file);
    if (path.isEmpty())
        return;
    QSettings settings(AppConfig::settingsFilePath(), QSettings::IniFormat);
    // Stores the folder, not the file: for /home/a/Diagnoza_X.pdf it stores /home/a.
    settings.setValue(lastFolderKey, QFileInfo(path).absolutePath());
}

void SaveFolder::forget()
{
    QSettings settings(AppConfig::settingsFilePath(), QSettings::IniFormat);
    settings.remove(lastFolderKey);
}

bool SaveFolder::exists(const QVariant &file) const
{
    const QString path = localPath(file);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QUrl SaveFolder::withSuffix(const QVariant &file, const QString &suffix) const
{
    QString path = localPath(file);
    if (path.isEmpty())
        return {};
    // A name that already has any suffix keeps it. With suffix pdf, report.txt stays as it is and
    // report becomes report.pdf.
    if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    return QUrl::fromLocalFile(path);
}

QString SaveFolder::fileName(const QVariant &file) const
{
    return QFileInfo(localPath(file)).fileName();
}
