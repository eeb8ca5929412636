#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>

// Where the PDF save dialog starts: the user's documents folder the first time, afterwards the folder
// a PDF was last saved to (kept in the settings file, so it outlasts the session).
class SaveFolder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SaveFolder(QObject *parent = nullptr);

    // The documents folder, made when missing (the home folder when it cannot be).
    Q_INVOKABLE QUrl documentsFolder() const;
    // The last folder used if it still exists, otherwise the documents folder.
    Q_INVOKABLE QUrl initialFolder() const;
    // Remembers the folder of `file`, a file URL or local path.
    Q_INVOKABLE void remember(const QVariant &file);
    // Forgets the last folder: the next dialog starts in the documents folder again.
    Q_INVOKABLE void forget();
    // Whether `file` already exists, so that replacing it can be asked first.
    Q_INVOKABLE bool exists(const QVariant &file) const;
    // `file` with `suffix` added when its name has none (what the dialog will save to).
    Q_INVOKABLE QUrl withSuffix(const QVariant &file, const QString &suffix) const;
    // The file name alone, for the question about replacing it.
    Q_INVOKABLE QString fileName(const QVariant &file) const;
};
