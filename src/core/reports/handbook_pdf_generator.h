#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvena {

// What one handbook action ended with: the message bar's text and kind, and the file it wrote.
struct HandbookOutcome {
    enum class Kind { None, Success, Error };
    Kind kind = Kind::None;
    QString message;
    // How long the bar stays on screen; the print hint stays longer than the others.
    int durationMs = 4000;
    // Full path of the file written, empty when nothing was written.
    QString path;

    bool isError() const { return kind == Kind::Error; }
};

// The diagnostician's handbook: the packaged HTML made self-contained and handed to the browser.
// The actions read and write on the thread pool and open the file on the application's thread;
// their futures finish there too.
class HandbookPdfGenerator {
public:
    static inline const QString handbookAsset = QStringLiteral("assets/handbook/handbook.html");
    static inline const QString imagePrefix = QStringLiteral("assets/images/");
    static inline const QString browserFileName = QStringLiteral("Podrecznik_Korvena.html");
    static inline const QString printFileName = QStringLiteral("handbook_print.html");

    // The images embedded into every copy, in this order.
    static QStringList imageNames();

    // The handbook with every image reference replaced by a PNG data URI; an image that cannot be
    // read keeps its reference. Returns false with `error` set when the handbook cannot be read.
    static bool prepareHtml(QString *html, QString *error);
    // The print rules before the first closing style tag, the print script before the first closing
    // body tag; a missing tag skips its insertion.
    static QString addPrintSupport(QString html);

    // Writes "Podrecznik_Korvena.html" to the temporary folder and opens it in the default browser.
    static QFuture<HandbookOutcome> openInBrowser();
    // Writes the print copy "handbook_print.html" and opens it; the browser starts printing by itself.
    static QFuture<HandbookOutcome> generateAndPrint();
    // Writes "Podrecznik_Korvena.html" to the temporary folder and opens nothing.
    static QFuture<HandbookOutcome> generateAndDownload();
    // Reads the handbook once (the reader page waits for it); true when it could be read.
    static QFuture<bool> loadHandbook();

    // Folder the copies go to: the user's temporary folder unless tests replaced it.
    static QString outputDirectory();

    // Opens a local file with the system's default handler; false when it could not be started.
    using FileOpener = std::function<bool(const QString &path)>;
    // Replaces the system opener (tests); an empty opener restores it. Called on the UI thread.
    static void setFileOpener(FileOpener opener);
    // Tests: read the assets from this folder instead of the resources (empty restores them).
    static void setAssetRootForTesting(const QString &folder);
    // Tests: write the copies here instead of the temporary folder (empty restores it).
    static void setOutputDirectoryForTesting(const QString &folder);
};

} // namespace korvena
