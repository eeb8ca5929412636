#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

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

// A copy of the handbook written to the output folder: its full path, or why it could not be written.
struct HandbookCopy {
    bool ok = false;
    QString path;
    QString error;
};

// The diagnostician's handbook: the packaged HTML made self-contained and written where a browser can
// open it. Reading and writing run on the thread pool; opening the copy is the application's
// (HandbookOpener), which turns the copy and whether the browser started into the outcome below.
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

    // Writes "Podrecznik_Korvena.html" to the output folder, for the browser.
    static QFuture<HandbookCopy> writeBrowserCopy();
    // Writes the print copy "handbook_print.html", which starts printing by itself once opened.
    static QFuture<HandbookCopy> writePrintCopy();
    // The message bar after the browser copy was written and handed to the browser (`opened`: whether
    // the browser started): nothing on success.
    static HandbookOutcome browserOutcome(const HandbookCopy &copy, bool opened);
    // The same for the print copy: the long print hint on success.
    static HandbookOutcome printOutcome(const HandbookCopy &copy, bool opened);
    // Writes "Podrecznik_Korvena.html" to the temporary folder and opens nothing; the future
    // finishes on the application's thread.
    static QFuture<HandbookOutcome> generateAndDownload();
    // Reads the handbook once (the reader page waits for it); true when it could be read.
    static QFuture<bool> loadHandbook();

    // Folder the copies go to: the user's temporary folder unless tests replaced it.
    static QString outputDirectory();

    // Tests: read the assets from this folder instead of the resources (empty restores them).
    static void setAssetRootForTesting(const QString &folder);
    // Tests: write the copies here instead of the temporary folder (empty restores it).
    static void setOutputDirectoryForTesting(const QString &folder);
};

} // namespace korvena
