/*
 * Runs backup, restore staging and diagnosis export off the UI thread and reports back to QML
 * through the busy and progress properties and the finished signals. runWithPassphrase and
 * startExport follow the same pattern. They refuse to start while busy, then set busy and zero the
 * progress. They launch a QtConcurrent task that holds a QPointer to the controller, and queue the
 * result back onto the controller's thread, where busy is cleared before the signal is emitted.
 * Worker progress travels the same queued way through progressReporter, while findCandidates uses
 * the pattern without touching busy. restartProgram closes the database before handing over to an
 * injected restarter or a fresh process.
 */
#include "backup_controller.h"

#include "core/backup/backup_service.h"
#include "core/backup/child_export.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

namespace korvena {

namespace {

QString localPath(const QUrl &file)
{
    // A URL that is not a file URL is passed on in its full string form rather than rejected.
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

std::function<void()> &restarter()
{
    // A function-local static, so the hook is shared by every BackupController and stays empty
    // until setRestarter fills it.
    static std::function<void()> restart;
    return restart;
}

// "1 diagnoza", "3 diagnozy", "5 diagnoz", "22 diagnozy".
QString diagnosesText(int count)
{
    const int tens = count % 100;
    const int ones = count % 10;
    // Counts ending in 2 to 4 take "diagnozy" except the teens: 12 gives ones 2 and tens 12, so
    // "diagnoz". 21 and 0 fall through to "diagnoz" because only exactly 1 takes "diagnoza".
    const char *word = count == 1                              ? "diagnoza"
        : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? "diagnozy"
                                                               : "diagnoz";
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(word));
}

// Runs `deliver` on the object's thread unless the object has gone.
template <typename Fn> void toObject(QObject *object, Fn &&deliver)
{
    // The call returns at once and the functor runs later from the receiving thread's event loop,
    // which is why callers check their QPointer again inside it.
    QMetaObject::invokeMethod(object, std::forward<Fn>(deliver), Qt::QueuedConnection);
}

} // namespace

BackupController::BackupController(QObject *parent)
    : QObject(parent)
{
}

void BackupController::setBusy(bool busy)
{
    if (m_busy != busy) {
        m_busy = busy;
        emit busyChanged();
    }
}

void BackupController::setProgress(double progress)
{
    // qFuzzyCompare cannot compare against zero, so both sides are shifted by 1. Resetting 0 to 0
    // then compares 1 with 1 and emits nothing.
    if (!qFuzzyCompare(m_progress + 1, progress + 1)) {
        m_progress = progress;
        emit progressChanged();
    }
}

std::function<void(double)> BackupController::progressReporter()
{
    QPointer<BackupController> self(this);
    // The reporter is called from the worker thread and may outlive the controller. The QPointer
    // is checked before queuing and again on the UI thread before setProgress.
    return [self](double value) {
        if (self)
            toObject(self, [self, value] {
                if (self)
                    self->setProgress(value);
            });
    };
}

void BackupController::runWithPassphrase(const QString &passphrase, const PassphraseWork &work,
    void (BackupController::*finished)(bool, const QString &))
{
    // A request made while another runs is dropped without any finished signal.
    if (m_busy)
        return;
    setBusy(true);
    setProgress(0);
    QPointer<BackupController> self(this);
    const auto progress = progressReporter();
    (void)QtConcurrent::run([self, work, progress, passphrase, finished] {
        // The passphrase becomes UTF-8 bytes on the worker, and that buffer is zero-filled once
        // the work has returned.
        QByteArray secret = passphrase.toUtf8();
        const backup::Result result = work(secret, progress);
        secret.fill('\0');
        if (self)
            toObject(self, [self, result, finished] {
                if (!self)
                    return;
                // Busy is cleared before the signal, so a handler can start the next run straight
                // away.
                self->setBusy(false);
                // `finished` points to one of the result signals and is emitted through ->*.
                // Success carries the count text, for example "3 diagnozy", and failure carries
                // result.error.
                emit(self->*finished)(
                    result.ok(), result.ok() ? diagnosesText(result.summary.diagnoses) : result.error);
            });
    });
}

void BackupController::startBackup(const QUrl &file, const QString &passphrase)
{
    const QString path = localPath(file);
    // The data directory is read on the UI thread and copied into the work lambda.
    const QString dataDir = AppConfig::dataDirectory();
    runWithPassphrase(
        passphrase,
        [path, dataDir](QByteArrayView secret, const std::function<void(double)> &progress) {
            return backup::createBackup(dataDir, path, secret, {}, progress);
        },
        &BackupController::backupFinished);
}

void BackupController::startRestore(const QUrl &file, const QString &passphrase)
{
    const QString path = localPath(file);
    const QString dataDir = AppConfig::dataDirectory();
    runWithPassphrase(
        passphrase,
        [path, dataDir](QByteArrayView secret, const std::function<void(double)> &progress) {
            return backup::prepareRestore(path, dataDir, secret, true, progress);
        },
        &BackupController::restorePrepared);
}

void BackupController::restartProgram()
{
    // Closed before the new process swaps the files: nothing of this one writes into them afterwards.
    DatabaseHelper::instance().close();
    // An injected restarter replaces both the new process and the quit.
    if (restarter()) {
        restarter()();
        return;
    }
    // mid(1) drops the program name, so the new process gets the same arguments.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    QCoreApplication::quit();
}

void BackupController::setRestarter(std::function<void()> restart)
{
    restarter() = std::move(restart);
}

bool BackupController::discardRestore()
{
    // Returns false without touching the staged files while a task is running.
    return !m_busy && backup::discardPreparedRestore(AppConfig::dataDirectory());
}

void BackupController::findCandidates(qint64 patientId)
{
    QPointer<BackupController> self(this);
    (void)QtConcurrent::run([self, patientId] {
        QString error;
        // On failure the optional is empty. value_or then yields no rows, and candidatesReady
        // still fires carrying the error text.
        const auto rows = backup::childDiagnoses(patientId, &error);
        QVariantList list;
        for (const backup::ExportCandidate &row : rows.value_or(QList<backup::ExportCandidate> {}))
            list.append(QVariantMap {
                { QStringLiteral("id"), row.id },
                { QStringLiteral("name"), row.name },
                { QStringLiteral("createdAt"), row.createdAt },
            });
        if (self)
            toObject(self, [self, list, error] {
                if (self)
                    emit self->candidatesReady(list, error);
            });
    });
}

void BackupController::startExport(const QVariantList &ids, const QUrl &file)
{
    if (m_busy)
        return;
    QList<qint64> rows;
    // Ids come from QML as variants, and a value that is not numeric converts to 0.
    for (const QVariant &id : ids)
        rows << id.toLongLong();
    setBusy(true);
    setProgress(0);
    QPointer<BackupController> self(this);
    const QString path = localPath(file);
    const auto progress = progressReporter();
    (void)QtConcurrent::run([self, rows, path, progress] {
        // An empty error string means the export succeeded.
        const QString error = backup::exportDiagnoses(rows, path, progress);
        if (self)
            toObject(self, [self, error] {
                if (!self)
                    return;
                self->setBusy(false);
                emit self->exportFinished(error.isEmpty(), error);
            });
    });
}

QString BackupController::suggestedExportName(const QString &name) const
{
    // A blank name gives "Dane_Nieznane.zip", and "Ala Nowak/2" gives "Dane_Ala_Nowak_2.zip",
    // since slashes, backslashes and colons are replaced as well as spaces.
    QString base = name.trimmed().isEmpty() ? QStringLiteral("Nieznane") : name.trimmed();
    for (const QChar bad : { QLatin1Char(' '), QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':') })
        base.replace(bad, QLatin1Char('_'));
    return QStringLiteral("Dane_") + base + QStringLiteral(".zip");
}

} // namespace korvena
