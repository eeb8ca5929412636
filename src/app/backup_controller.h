#pragma once

#include "core/backup/backup_service.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace korvena {

// The home page's backup, restore and child export: the work runs on a worker thread, progress and
// results come back on the UI thread.
class BackupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    explicit BackupController(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    double progress() const { return m_progress; }

    // Snapshot of the data folder written to `file` under `passphrase`; backupFinished follows.
    Q_INVOKABLE void startBackup(const QUrl &file, const QString &passphrase);
    // Verifies `file` and stages it to replace the current databases at the next start; the program
    // then restarts (restartProgram). restorePrepared follows.
    Q_INVOKABLE void startRestore(const QUrl &file, const QString &passphrase);
    // Closes the storage and starts the program again, which finishes the staged restore first.
    Q_INVOKABLE void restartProgram();
    // What "start again" does after the storage is closed; by default a new process replaces this
    // one. A journey test starts the window anew inside its own process instead.
    static void setRestarter(std::function<void()> restart);
    // The staged restore is not wanted after all: the current databases stay.
    Q_INVOKABLE bool discardRestore();
    // The diagnoses of the same child as row `patientId`, the chosen one first; candidatesReady follows
    // with maps {id, name, createdAt}.
    Q_INVOKABLE void findCandidates(qint64 patientId);
    // One ZIP with every diagnosis of `ids`; exportFinished follows.
    Q_INVOKABLE void startExport(const QVariantList &ids, const QUrl &file);
    // "Dane_" + the name with spaces as "_" + ".zip".
    Q_INVOKABLE QString suggestedExportName(const QString &name) const;

signals:
    void busyChanged();
    void progressChanged();
    void backupFinished(bool ok, const QString &message);
    void restorePrepared(bool ok, const QString &message);
    void candidatesReady(const QVariantList &candidates, const QString &error);
    void exportFinished(bool ok, const QString &message);

private:
    void setBusy(bool busy);
    void setProgress(double progress);
    using PassphraseWork = std::function<backup::Result(
        QByteArrayView passphrase, const std::function<void(double)> &progress)>;
    // Runs `work` on a worker with the passphrase's bytes (wiped after); `finished` follows on the UI thread.
    void runWithPassphrase(const QString &passphrase, const PassphraseWork &work,
        void (BackupController::*finished)(bool, const QString &));
    // Progress from the worker, delivered on the UI thread.
    std::function<void(double)> progressReporter();

    bool m_busy = false;
    double m_progress = 0;
};

} // namespace korvena
