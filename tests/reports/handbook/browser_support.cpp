/*
 * Runs external tools for the handbook browser tests. runTool starts a process and returns its
 * standard output; a time-out, crash or non-zero exit becomes a gtest failure. printToPdf and
 * screenshot both go through runChromium, which adds the headless flags and a fresh profile
 * folder, then judges success by a non-empty output file. pdfPageCount and pdfPageLines parse the
 * output of pdfinfo and pdftotext.
 */
#include "reports/handbook/browser_support.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace korvena::test {

namespace {

bool runChromium(const QString &html, const QStringList &output, const QString &file)
{
    // The folder and its contents are removed when this function returns, which is after chromium
    // has finished or been killed.
    QTemporaryDir profile;
    if (!profile.isValid()) {
        ADD_FAILURE() << "no temporary folder for the chromium profile";
        return false;
    }
    QStringList args = { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path() };
    args += output;
    args.append(QUrl::fromLocalFile(html).toString());
    // The output text is not used. Success depends only on the file: a missing or empty file gives
    // false.
    runTool(chromiumExecutable(), args, 120000);
    return QFileInfo(file).size() > 0;
}

} // namespace

QString chromiumExecutable()
{
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

QString runTool(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess process;
    process.start(program, args);
    // On a time-out the process is killed and waited for, so it is not left running, and an empty
    // string is returned.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish in " << timeoutMs << " ms";
        return {};
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool printToPdf(const QString &html, const QString &pdf)
{
    return runChromium(
        html, { QStringLiteral("--print-to-pdf=") + pdf, QStringLiteral("--no-pdf-header-footer") }, pdf);
}

bool screenshot(const QString &html, const QString &png, int width, int height)
{
    return runChromium(html,
        { QStringLiteral("--hide-scrollbars"), QStringLiteral("--window-size=%1,%2").arg(width).arg(height),
            QStringLiteral("--screenshot=") + png },
        png);
}

int pdfPageCount(const QString &pdf)
{
    // Reads the "Pages:" line that pdfinfo prints. If there is no match, the capture is empty and
    // converts to 0.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return pages.match(runTool(QStringLiteral("pdfinfo"), { pdf })).captured(1).toInt();
}

QStringList pdfPageLines(const QString &pdf, int page)
{
    // -f and -l name the same page, so exactly one page is extracted. -layout keeps the columns,
    // and "-" sends the text to standard output.
    const QString text = runTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Blank lines and lone form feeds are dropped, so pages compare by their text alone.
        if (!trimmed.isEmpty() && trimmed != QStringLiteral("\f"))
            lines.append(trimmed);
    }
    return lines;
}

} // namespace korvena::test
