/*
 * Builds a self-contained HTML copy of the packaged handbook and writes it to an output folder on
 * Qt's thread pool. The asset root and the output folder live in file-level globals guarded by one
 * mutex. Each entry point snapshots them through currentSettings on the calling thread before any
 * work is queued, so a test setter called later does not affect a write already started.
 * prepareFrom reads the handbook and inlines each listed image as a base64 data URI, and writeCopy
 * can add the print rules and script before saving through QSaveFile. The outcome helpers turn a
 * HandbookCopy, and whether a browser started, into message-bar text.
 */
#include "core/reports/handbook_pdf_generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace korvena {

namespace {

// Inserted into the handbook's own style element by addPrintSupport. In print, every section after
// the first starts on a new page and the navigation and badges are hidden. The !important flags
// and the animation, opacity and transform resets override whatever the screen styles set for
// sections.
const QString printRules = QStringLiteral(R"css(
@media print {
  .nav-wrap, .header-badges, .header-sub { display: none !important; }
  .section {
    display: block !important;
    page-break-before: always !important;
    break-before: page !important;
    animation: none !important;
    opacity: 1 !important;
    transform: none !important;
  }
  .section:first-of-type {
    page-break-before: auto !important;
    break-before: auto !important;
  }
}
)css");

// Added only to the print copy. It opens the browser's print dialog 500 ms after the page's load
// event fires.
const QString printScript = QStringLiteral(R"js(<script>
window.addEventListener('load', function () {
  setTimeout(function () { window.print(); }, 500);
});
</script>
)js");

// Guards assetRoot and outputOverride, which the test setters write and currentSettings reads,
// possibly from different threads.
QMutex seamMutex;
QString assetRoot; // empty: the application's resources
QString outputOverride; // empty: the user's temporary folder

// A snapshot of both paths is captured by value into the worker lambda, so a background write
// never reads the guarded globals.
struct Settings {
    QString assetRoot;
    QString outputDir;
};

Settings currentSettings()
{
    QMutexLocker lock(&seamMutex);
    // An empty override is resolved to QDir::tempPath() at snapshot time, so outputDir is never
    // empty.
    return { assetRoot, outputOverride.isEmpty() ? QDir::tempPath() : outputOverride };
}

QString assetPath(const QString &root, const QString &name)
{
    // With no root, names resolve inside the Qt resource system, e.g.
    // "assets/handbook/handbook.html" becomes ":/assets/handbook/handbook.html"; with root "/t" it
    // becomes "/t/assets/handbook/handbook.html".
    return root.isEmpty() ? QStringLiteral(":/") + name : QDir(root).filePath(name);
}

bool readAsset(const QString &root, const QString &name, QByteArray *bytes)
{
    QFile file(assetPath(root, name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    // A file that opens but fails while reading still reports false, even though bytes may hold
    // partial data.
    return file.error() == QFileDevice::NoError;
}

bool prepareFrom(const QString &root, QString *html, QString *error)
{
    QByteArray bytes;
    // Only the handbook itself is required; this is the only path that sets error.
    if (!readAsset(root, HandbookPdfGenerator::handbookAsset, &bytes)) {
        *error = QStringLiteral("nie można wczytać zasobu %1").arg(HandbookPdfGenerator::handbookAsset);
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    // Replacement is plain text: every occurrence of "assets/images/<name>" anywhere in the HTML
    // becomes the data URI, in imageNames order, so the copy no longer needs files beside it. The
    // URI always declares PNG, whatever the file holds.
    for (const QString &name : HandbookPdfGenerator::imageNames()) {
        QByteArray image;
        if (!readAsset(root, HandbookPdfGenerator::imagePrefix + name, &image))
            continue; // a missing picture leaves its reference; the text is still worth having
        text.replace(HandbookPdfGenerator::imagePrefix + name,
            QStringLiteral("data:image/png;base64,") + QString::fromLatin1(image.toBase64()));
    }
    *html = std::move(text);
    return true;
}

// Runs on a pool thread. On any failure it returns ok false with error set and path empty.
HandbookCopy writeCopy(const Settings &settings, const QString &fileName, bool forPrint)
{
    HandbookCopy out;
    QString html;
    if (!prepareFrom(settings.assetRoot, &html, &out.error))
        return out;
    if (forPrint)
        html = HandbookPdfGenerator::addPrintSupport(std::move(html));

    const QString path = QDir(settings.outputDir).filePath(fileName);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves any
    // earlier copy at path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        out.error = QStringLiteral("nie można zapisać pliku %1 (%2)")
                        .arg(QDir::toNativeSeparators(path), file.errorString());
        return out;
    }
    // The write result is not checked here because QSaveFile remembers a write error and commit
    // then returns false.
    file.write(html.toUtf8());
    if (!file.commit()) {
        out.error = QStringLiteral("nie można zapisać pliku %1 (%2)")
                        .arg(QDir::toNativeSeparators(path), file.errorString());
        return out;
    }
    out.ok = true;
    out.path = path;
    return out;
}

HandbookOutcome failure(const QString &prefix, const QString &error)
{
    HandbookOutcome out;
    out.kind = HandbookOutcome::Kind::Error;
    out.message = prefix + error;
    return out;
}

// Shared by both outcome helpers for the case where the copy was written but the browser did not
// start.
const QString browserNotStarted = QStringLiteral("nie udało się uruchomić przeglądarki");

// Settings are snapshotted on the caller's thread, then writeCopy is queued on the global thread
// pool; the future carries the HandbookCopy.
QFuture<HandbookCopy> write(const QString &fileName, bool forPrint)
{
    const Settings settings = currentSettings();
    return QtConcurrent::run(
        [settings, fileName, forPrint] { return writeCopy(settings, fileName, forPrint); });
}

} // namespace

QStringList HandbookPdfGenerator::imageNames()
{
    // prepareFrom substitutes images in this order.
    return { QStringLiteral("vestibular.png"), QStringLiteral("tactile.png"),
        QStringLiteral("motor_skills.png"), QStringLiteral("cerebellum.png"),
        QStringLiteral("gait_mechanics.png"), QStringLiteral("child_psychiatry.png"),
        QStringLiteral("oral_reflex.png") };
}

bool HandbookPdfGenerator::prepareHtml(QString *html, QString *error)
{
    // Runs synchronously on the caller's thread, unlike the write functions.
    return prepareFrom(currentSettings().assetRoot, html, error);
}

QString HandbookPdfGenerator::addPrintSupport(QString html)
{
    // Both searches ignore case and take the first match. For
    // "<style>a{}</style><style>b{}</style>", the rules land at the end of the first style
    // element.
    const qsizetype style = html.indexOf(QStringLiteral("</style>"), 0, Qt::CaseInsensitive);
    if (style >= 0)
        html.insert(style, printRules);
    // This search runs after the style insertion, so its index already accounts for the inserted
    // rules.
    const qsizetype body = html.indexOf(QStringLiteral("</body>"), 0, Qt::CaseInsensitive);
    if (body >= 0)
        html.insert(body, printScript);
    return html;
}

QFuture<HandbookCopy> HandbookPdfGenerator::writeBrowserCopy()
{
    return write(browserFileName, false);
}

QFuture<HandbookCopy> HandbookPdfGenerator::writePrintCopy()
{
    return write(printFileName, true);
}

// A write failure is reported before a browser failure. On success, kind stays None and message
// stays empty, so only the path comes back.
HandbookOutcome HandbookPdfGenerator::browserOutcome(const HandbookCopy &copy, bool opened)
{
    const QString prefix = QStringLiteral("❌ Błąd otwierania podręcznika: ");
    if (!copy.ok)
        return failure(prefix, copy.error);
    if (!opened)
        return failure(prefix, browserNotStarted);
    HandbookOutcome out;
    out.path = copy.path;
    return out;
}

HandbookOutcome HandbookPdfGenerator::printOutcome(const HandbookCopy &copy, bool opened)
{
    const QString prefix = QStringLiteral("❌ Błąd otwierania do druku: ");
    if (!copy.ok)
        return failure(prefix, copy.error);
    if (!opened)
        return failure(prefix, browserNotStarted);
    HandbookOutcome out;
    out.kind = HandbookOutcome::Kind::Success;
    out.message = QStringLiteral("📄 Otwarto podręcznik w przeglądarce. Użyj \"Drukuj -> Zapisz jako PDF\".");
    // Twice the default 4000 ms.
    out.durationMs = 8000;
    out.path = copy.path;
    return out;
}

QFuture<HandbookOutcome> HandbookPdfGenerator::generateAndDownload()
{
    // The continuation is tied to the application object, so it runs on that object's thread.
    return writeBrowserCopy().then(QCoreApplication::instance(), [](const HandbookCopy &written) {
        if (!written.ok)
            return failure(QStringLiteral("❌ Błąd pobierania podręcznika: "), written.error);
        HandbookOutcome out;
        out.kind = HandbookOutcome::Kind::Success;
        out.message = QStringLiteral("Zapisano podręcznik w: ") + QDir::toNativeSeparators(written.path);
        out.path = written.path;
        return out;
    });
}

QFuture<bool> HandbookPdfGenerator::loadHandbook()
{
    // The root is snapshotted before queuing. The bytes read are discarded, so the result only
    // says whether the handbook is readable.
    const QString root = currentSettings().assetRoot;
    return QtConcurrent::run([root] {
        QByteArray bytes;
        return readAsset(root, handbookAsset, &bytes);
    });
}

QString HandbookPdfGenerator::outputDirectory()
{
    return currentSettings().outputDir;
}

// Only calls made after this one see the new root; writes already queued keep their snapshot.
void HandbookPdfGenerator::setAssetRootForTesting(const QString &folder)
{
    QMutexLocker lock(&seamMutex);
    assetRoot = folder;
}

// Only calls made after this one see the new folder; writes already queued keep their snapshot.
void HandbookPdfGenerator::setOutputDirectoryForTesting(const QString &folder)
{
    QMutexLocker lock(&seamMutex);
    outputOverride = folder;
}

} // namespace korvena
