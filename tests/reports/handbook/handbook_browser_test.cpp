#include "app/handbook_opener/handbook_opener_fixture.h"
#include "reports/handbook/browser_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace korvena::test {

namespace {

const int chapters = 12;

QString collapsed(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// The three copies a user can print from the browser, written through the actions that make them.
class HandbookBrowserCopies : public HandbookOpenerFixture {
protected:
    void SetUp() override
    {
        HandbookOpenerFixture::SetUp();
        if (chromiumExecutable().isEmpty())
            GTEST_SKIP() << "chromium is not installed (scripts/deps.txt installs it)";
        HandbookPdfGenerator::setAssetRootForTesting({}); // the packaged handbook and images

        const HandbookOutcome read = await(HandbookOpener::openInBrowser());
        ASSERT_FALSE(read.isError()) << read.message.toStdString();
        ASSERT_EQ(opened.size(), 1);
        // The saved copy goes to the same file name: keep the reading copy aside first.
        reading = tempFile("reading.html");
        ASSERT_TRUE(QFile::copy(opened.first(), reading));

        const HandbookOutcome saved = await(HandbookPdfGenerator::generateAndDownload());
        ASSERT_EQ(saved.kind, HandbookOutcome::Kind::Success) << saved.message.toStdString();
        this->saved = saved.path;

        const HandbookOutcome print = await(HandbookOpener::generateAndPrint());
        ASSERT_EQ(print.kind, HandbookOutcome::Kind::Success) << print.message.toStdString();
        printCopy = print.path;
    }

    QString reading;
    QString saved;
    QString printCopy;
};

// Blank pages come from chapters left invisible: the print copy is the reference layout, and the
// copies opened or saved for reading must print the same pages with the same text on each.
TEST_F(HandbookBrowserCopies, ReadingAndSavedCopiesPrintAsThePrintCopy)
{
    const QString referencePdf = tempFile("print.pdf");
    ASSERT_TRUE(printToPdf(printCopy, referencePdf));
    const int pages = pdfPageCount(referencePdf);
    ASSERT_EQ(pages, chapters) << "the print copy is not one chapter per page";
    QList<QStringList> reference;
    for (int page = 1; page <= pages; ++page) {
        reference.append(pdfPageLines(referencePdf, page));
        const QString text = reference.last().join(QLatin1Char(' '));
        EXPECT_TRUE(text.contains(QStringLiteral("Rozdział %1. ").arg(page))) << "page " << page;
        EXPECT_GT(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 100)
            << "page " << page << " of the print copy is nearly empty";
    }

    for (const auto &[name, html] : { std::pair { "reading", reading }, std::pair { "saved", saved } }) {
        SCOPED_TRACE(name);
        const QString pdf = tempFile(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(printToPdf(html, pdf));
        ASSERT_EQ(pdfPageCount(pdf), pages);
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(pdfPageLines(pdf, page), reference[page - 1]) << "page " << page;
    }
}

// What the reader sees when the copy has just loaded, read back from the screenshot's pixels: the
// first chapter must already be there, not waiting for an animation (text still fading in is too
// faint for OCR to read).
TEST_F(HandbookBrowserCopies, FirstChapterIsReadableInTheScreenshotAtLoad)
{
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty())
        GTEST_SKIP() << "tesseract is not installed (scripts/deps.txt installs it)";

    const QString png = tempFile("reading.png");
    ASSERT_TRUE(screenshot(reading, png, 1280, 1000));
    const QString text = collapsed(runTool(
        tesseract, { png, QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("pol") }, 120000));
    for (const char *expected : { "Rozdział 1. Wywiad rozwojowy", "pierwszym narzędziem diagnostycznym",
             "Cel i organizacja rozmowy", "Obszary wywiadu" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)))
            << expected << "\nread: " << text.toStdString();
}

// The motion is only a rise, and only for those who have not asked the system for less motion.
TEST(HandbookMotion, NoChapterStartsInvisibleAndReducedMotionStopsTheRise)
{
    QFile file(
        QDir(qEnvironmentVariable("KORVENA_TEST_SOURCE_DIR")).filePath(HandbookPdfGenerator::handbookAsset));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    const QString css = html.section(QStringLiteral("<style>"), 1).section(QStringLiteral("</style>"), 0, 0);
    ASSERT_FALSE(css.isEmpty());

    EXPECT_FALSE(css.contains(QRegularExpression(QStringLiteral("opacity\\s*:\\s*0(\\.0*)?\\s*[;}]"))))
        << "something starts fully transparent";
    EXPECT_FALSE(css.contains(QRegularExpression(QStringLiteral("visibility\\s*:\\s*hidden"))));
    // Every animation and smooth scrolling sits inside the no-preference block.
    const QString motionBlock = QStringLiteral("@media (prefers-reduced-motion: no-preference)");
    const qsizetype start = css.indexOf(motionBlock);
    ASSERT_GE(start, 0);
    qsizetype end = css.indexOf(QLatin1Char('{'), start);
    for (int depth = 0; end < css.size(); ++end) {
        depth += css[end] == QLatin1Char('{') ? 1 : css[end] == QLatin1Char('}') ? -1 : 0;
        if (depth == 0)
            break;
    }
    const QString outside = css.left(start) + css.mid(end + 1);
    const QRegularExpression moving(
        QStringLiteral("(animation(-name)?|scroll-behavior)\\s*:\\s*(?!none)[a-z]"));
    EXPECT_FALSE(outside.contains(moving)) << "motion outside the no-preference block";
    EXPECT_TRUE(css.mid(start, end - start).contains(moving));
}

} // namespace

} // namespace korvena::test
