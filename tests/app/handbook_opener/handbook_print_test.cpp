#include "handbook_opener_fixture.h"
#include "reports/handbook/browser_support.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvena::test {

// The print copy of the packaged handbook as headless Chromium prints it: the navigation and the
// header decorations are gone and every chapter starts on a page of its own.
TEST_F(HandbookOpenerFixture, PrintCopyPrintsOneChapterPerPageWithoutNavigation)
{
    if (chromiumExecutable().isEmpty())
        GTEST_SKIP()
            << "chromium is not installed (scripts/deps.txt installs it); print rendering not checked";
    HandbookPdfGenerator::setAssetRootForTesting({});

    const HandbookOutcome out = await(HandbookOpener::generateAndPrint());
    ASSERT_EQ(out.kind, HandbookOutcome::Kind::Success) << out.message.toStdString();
    ASSERT_EQ(opened, QStringList { tempFile("handbook_print.html") });

    const QString pdf = tempFile("handbook.pdf");
    // The copy's own print script must not keep headless printing from finishing.
    ASSERT_TRUE(printToPdf(out.path, pdf));

    const int pages = pdfPageCount(pdf);
    const int chapters = 12;
    ASSERT_GE(pages, chapters);
    EXPECT_EQ(pages, chapters) << "a chapter runs over onto a second page";

    const QRegularExpression heading(QStringLiteral("^Rozdział (\\d+)\\. "));
    QList<int> chapterPage(chapters + 1, 0);
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = pdfPageLines(pdf, page);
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
        pdfPageLines(pdf, 1).join(QLatin1Char(' ')).contains(QStringLiteral("Pełny Podręcznik Diagnosty")));
}

} // namespace korvena::test
