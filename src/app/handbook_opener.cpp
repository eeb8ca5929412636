/*
 * Writes a handbook copy through HandbookPdfGenerator, then opens it on the application's thread
 * and turns the write and open results into an outcome. A mutex-guarded replaceable opener stands
 * in for the system's default handler.
 */
#include "app/handbook_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMutex>
#include <QUrl>

namespace korvena {

namespace {

QMutex openerMutex;
HandbookOpener::FileOpener opener;

bool openFile(const QString &path)
{
    // The opener is copied under the lock and called outside it, so a replacement made meanwhile
    // does not block or change this call.
    HandbookOpener::FileOpener current;
    {
        QMutexLocker lock(&openerMutex);
        current = opener;
    }
    if (current)
        return current(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QFuture<HandbookOutcome> openWritten(
    QFuture<HandbookCopy> written, HandbookOutcome (*outcome)(const HandbookCopy &, bool))
{
    return written.then(QCoreApplication::instance(),
        [outcome](const HandbookCopy &copy) { return outcome(copy, copy.ok && openFile(copy.path)); });
}

} // namespace

QFuture<HandbookOutcome> HandbookOpener::openInBrowser()
{
    return openWritten(HandbookPdfGenerator::writeBrowserCopy(), &HandbookPdfGenerator::browserOutcome);
}

QFuture<HandbookOutcome> HandbookOpener::generateAndPrint()
{
    return openWritten(HandbookPdfGenerator::writePrintCopy(), &HandbookPdfGenerator::printOutcome);
}

void HandbookOpener::setFileOpener(FileOpener replacement)
{
    QMutexLocker lock(&openerMutex);
    opener = std::move(replacement);
}

} // namespace korvena
