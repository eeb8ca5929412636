#pragma once

#include "core/reports/handbook_pdf_generator.h"

#include <QFuture>
#include <QString>

#include <functional>

namespace korvena {

// Hands the handbook's copies to the system's browser. The copies are written on the thread pool;
// the file is opened on the application's thread, where the futures finish, even when the page
// that asked has gone.
class HandbookOpener {
public:
    // Writes "Podrecznik_Korvena.html" to the temporary folder and opens it in the default browser.
    static QFuture<HandbookOutcome> openInBrowser();
    // Writes the print copy "handbook_print.html" and opens it; the browser starts printing by itself.
    static QFuture<HandbookOutcome> generateAndPrint();

    // Opens a local file with the system's default handler; false when it could not be started.
    using FileOpener = std::function<bool(const QString &path)>;
    // Replaces the system opener (tests); an empty opener restores it. Called on the UI thread.
    static void setFileOpener(FileOpener opener);
};

} // namespace korvena
