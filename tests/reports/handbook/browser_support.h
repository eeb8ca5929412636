#pragma once

#include <QString>
#include <QStringList>

namespace korvena::test {

// Headless Chromium and poppler, run the way the handbook copies are checked: each Chromium run gets
// a profile folder of its own, so runs never share state with each other or with a user's browser.

// Path of the chromium executable, empty when it is not installed.
QString chromiumExecutable();
// Runs a program to its end and returns its standard output; a failure or time-out fails the test.
QString runTool(const QString &program, const QStringList &args, int timeoutMs = 60000);
// Prints an HTML file to a PDF as the browser's print does (A4 per the page's own rules).
bool printToPdf(const QString &html, const QString &pdf);
// Takes a screenshot of an HTML file right after it has loaded.
bool screenshot(const QString &html, const QString &png, int width, int height);

int pdfPageCount(const QString &pdf);
// One page's text, blank lines dropped and each line trimmed.
QStringList pdfPageLines(const QString &pdf, int page);

} // namespace korvena::test
