#pragma once

#include <QString>

namespace korvena {

// Deployment values: environment first, then the settings file, then built-in defaults.
class AppConfig {
public:
    // Settings file in the per-user config folder (korvena/korvena.ini).
    static QString settingsFilePath();

    // Environment variable `envName`, else `settingsKey` of the settings file, else `fallback`.
    static QString value(const char *envName, const QString &settingsKey, const QString &fallback = {});

    // Folder of the databases and of the files kept beside them.
    static QString dataDirectory();
    static void setDataDirectory(const QString &path);

    // Creates the data folder (owner-only); returns an error text, empty on success.
    static QString ensureDataDirectory();

private:
    static QString &configuredDataDirectory();
};

} // namespace korvena
