#include "handbook_opener_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace korvena::test {

namespace {

QString run(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish in " << timeoutMs << " ms";
        return {};
    }
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pageCount(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return pages.match(run(QStringLiteral("pdfinfo"), { pdf })).captured(1).toInt();
}

QStringList pageLines(const QString &pdf, int page)
{
    const QString text = run(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && trimmed != QStringLiteral("\f"))
            lines.append(trimmed);
    }
    return lines;
}

} // namespace

// The print copy of the packaged handbook as headless Chromium prints it: the navigation and the
// header decorations are gone and every chapter starts on a page of its own.
TEST_F(HandbookOpenerFixture, PrintCopyPrintsOneChapterPerPageWithoutNavigation)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP()
            << "chromium is not installed (scripts/deps.txt installs it); print rendering not checked";
    HandbookPdfGenerator::setAssetRootForTesting({});

    const HandbookOutcome out = await(HandbookOpener::generateAndPrint());
    ASSERT_EQ(out.kind, HandbookOutcome::Kind::Success) << out.message.toStdString();
    ASSERT_EQ(opened, QStringList { tempFile("handbook_print.html") });

    QTemporaryDir profile;
    const QString pdf = tempFile("handbook.pdf");
    // The copy's own print script must not keep headless printing from finishing.
    const QStringList args = { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"), QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
        QStringLiteral("--print-to-pdf=") + pdf, QStringLiteral("--no-pdf-header-footer"),
        QUrl::fromLocalFile(out.path).toString() };
    run(chromium, args, 120000);
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const int pages = pageCount(pdf);
    const int chapters = 12;
    ASSERT_GE(pages, chapters);
    EXPECT_EQ(pages, chapters) << "a chapter runs over onto a second page";

    const QRegularExpression heading(QStringLiteral("^Rozdział (\\d+)\\. "));
    QList<int> chapterPage(chapters + 1, 0);
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = pageLines(pdf, page);
        const QString text = lines.join(QLatin1Char('\n'));
        for (const char *hidden : { "Przejdź do rozdziału", "Wydanie kliniczne", "Interaktywne kompendium" })
            EXPECT_FALSE(text.contains(QString::fromUtf8(hidden))) << hidden << " printed on page " << page;
        int headings = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const auto match = heading.match(lines[i]);
            if (!match.hasMatch())
                continue;
            ++headings;
            const int chapter = match.captured(1).toInt();
            ASSERT_TRUE(chapter >= 1 && chapter <= chapters) << lines[i].toStdString();
            EXPECT_EQ(chapterPage[chapter], 0) << "chapter " << chapter << " printed twice";
            chapterPage[chapter] = page;
            // After the title page's heading, a chapter's title opens its page.
            if (chapter > 1)
                EXPECT_EQ(i, 0) << "chapter " << chapter << " does not start page " << page;
        }
        EXPECT_LE(headings, 1) << "page " << page << " holds more than one chapter";
    }
    EXPECT_EQ(chapterPage[1], 1) << "no empty page before the first chapter";
    for (int chapter = 2; chapter <= chapters; ++chapter)
        EXPECT_GT(chapterPage[chapter], chapterPage[chapter - 1]) << "chapter " << chapter;
    EXPECT_TRUE(
        pageLines(pdf, 1).join(QLatin1Char(' ')).contains(QStringLiteral("Pełny Podręcznik Diagnosty")));
}

} // namespace korvena::test
