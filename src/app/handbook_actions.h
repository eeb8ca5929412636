#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The handbook reader's link to the handbook export. Results reach only a live page: the
// watchers die with this object, so a late result is dropped (the file is still written and opened).
class HandbookActions : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HandbookActions(QObject *parent = nullptr);

    Q_INVOKABLE void openInBrowser();
    Q_INVOKABLE void generateAndPrint();
    Q_INVOKABLE void generateAndDownload();
    // Reads the handbook once; `loaded` follows whether or not it could be read.
    Q_INVOKABLE void loadHandbook();

    // Tests: files are recorded instead of opened (`opens` says whether opening "succeeds");
    // false restores the system's default handler.
    Q_INVOKABLE void recordOpensForTesting(bool record, bool opens = true);
    Q_INVOKABLE QStringList openedFilesForTesting() const;
    // Tests: the copies go to a fresh temporary folder, whose path is returned.
    Q_INVOKABLE QString useTemporaryFolderForTesting();
    // Tests: the assets are read from this folder (empty: the application's resources).
    Q_INVOKABLE void setAssetFolderForTesting(const QString &folder);

signals:
    // The message bar to show: the text, whether it is a failure, and for how long.
    void messageReady(const QString &text, bool error, int durationMs);
    void loaded(bool ok);
};
