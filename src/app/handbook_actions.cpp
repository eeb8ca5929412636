/*
 * Runs handbook actions in the background and reports back to QML. Each action returns a future;
 * watch() follows it with a QFutureWatcher owned by this object and turns its outcome into
 * messageReady. The testing helpers redirect the file opener, the output folder and the asset
 * folder through static setters, so their effect is shared by every instance.
 */
#include "app/handbook_actions.h"

#include "app/handbook_opener.h"
#include "core/reports/handbook_pdf_generator.h"

#include <QFutureWatcher>
#include <QMutex>
#include <QTemporaryDir>

#include <memory>

using korvena::HandbookOpener;
using korvena::HandbookOutcome;
using korvena::HandbookPdfGenerator;

namespace {

// Paths the recording opener has received; every read and write holds openedMutex.
QMutex openedMutex;
QStringList opened;

void watch(HandbookActions *owner, QFuture<HandbookOutcome> future)
{
    // The watcher is owned by `owner`, so it and its connection go away with it, and the finished
    // handler deletes it in any case.
    auto *watcher = new QFutureWatcher<HandbookOutcome>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [owner, watcher] {
        watcher->deleteLater();
        // A cancelled future, or one that ended without a result, emits nothing.
        if (watcher->isCanceled() || watcher->future().resultCount() == 0)
            return;
        const HandbookOutcome out = watcher->result();
        // An outcome of kind None is silent by design of the outcome type.
        if (out.kind != HandbookOutcome::Kind::None)
            emit owner->messageReady(out.message, out.isError(), out.durationMs);
    });
    watcher->setFuture(std::move(future));
}

} // namespace

HandbookActions::HandbookActions(QObject *parent)
    : QObject(parent)
{
}

void HandbookActions::openInBrowser()
{
    watch(this, HandbookOpener::openInBrowser());
}

void HandbookActions::generateAndPrint()
{
    watch(this, HandbookOpener::generateAndPrint());
}

void HandbookActions::generateAndDownload()
{
    watch(this, HandbookPdfGenerator::generateAndDownload());
}

void HandbookActions::loadHandbook()
{
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // A future without a result is reported as loaded(false).
        emit loaded(watcher->future().resultCount() > 0 && watcher->result());
    });
    watcher->setFuture(HandbookPdfGenerator::loadHandbook());
}

void HandbookActions::recordOpensForTesting(bool record, bool opens)
{
    {
        QMutexLocker lock(&openedMutex);
        // Each call starts a fresh record, whatever mode is chosen.
        opened.clear();
    }
    if (!record) {
        // record false installs an empty opener in place of the recording one.
        HandbookOpener::setFileOpener({});
        return;
    }
    HandbookOpener::setFileOpener([opens](const QString &path) {
        QMutexLocker lock(&openedMutex);
        opened.append(path);
        return opens;
    });
}

QStringList HandbookActions::openedFilesForTesting() const
{
    QMutexLocker lock(&openedMutex);
    return opened;
}

QString HandbookActions::useTemporaryFolderForTesting()
{
    static std::unique_ptr<QTemporaryDir> folder;
    // The static keeps the folder alive after return; replacing it deletes the previous
    // QTemporaryDir, which removes its folder.
    folder = std::make_unique<QTemporaryDir>();
    HandbookPdfGenerator::setOutputDirectoryForTesting(folder->path());
    return folder->path();
}

void HandbookActions::setAssetFolderForTesting(const QString &folder)
{
    HandbookPdfGenerator::setAssetRootForTesting(folder);
}
