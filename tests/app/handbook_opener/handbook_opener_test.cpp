/*
 * Runs the two handbook actions, opening in a browser and preparing for print, against the
 * fixture's file opener, which only records each path it is given and returns the `opens` flag.
 * Each test writes a small handbook into the assets with writeAssets and awaits the action's
 * future. It then checks the outcome's kind and message, the list of opened paths and the bytes
 * written into the temporary folder. The failing cases run as one parameterised test: each row
 * picks an action, a way to break it, and the red prefix its message must start with.
 */
#include "handbook_opener_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace korvena::test {

namespace {

// Builds the expected output by asking the generator to prepare the same assets the action read,
// so the tests compare against the generator and not against a hand-written copy. A failed
// preparation fails the calling test through EXPECT_TRUE and returns an empty string.
QString prepared()
{
    QString html;
    QString error;
    EXPECT_TRUE(HandbookPdfGenerator::prepareHtml(&html, &error)) << error.toStdString();
    return html;
}

// A minimal page with one style block; each test puts its own body markup in place of %1 through
// arg.
const QString page = QStringLiteral("<html><head><style>p{}</style></head><body>%1</body></html>");

} // namespace

TEST_F(HandbookOpenerFixture, OpenInBrowserWritesAndOpensTheCopyWithoutAMessage)
{
    writeAssets(page.arg("<img src=\"assets/images/tactile.png\">"));

    const HandbookOutcome out = await(HandbookOpener::openInBrowser());

    const QString path = tempFile("Podrecznik_Korvena.html");
    EXPECT_EQ(out.kind, HandbookOutcome::Kind::None);
    EXPECT_TRUE(out.message.isEmpty());
    // Exactly one recorded open, and it is the copy just written.
    EXPECT_EQ(opened, QStringList { path });
    EXPECT_EQ(QString::fromUtf8(readAll(path)), prepared());
}

TEST_F(HandbookOpenerFixture, PrintWritesThePrintCopyOpensItAndGivesTheLongHint)
{
    writeAssets(QStringLiteral("<html><head><style>a{}</style><style>b{}</style></head><body>"
                               "<img src=\"assets/images/cerebellum.png\"></body></html>"));

    const HandbookOutcome out = await(HandbookOpener::generateAndPrint());

    const QString path = tempFile("handbook_print.html");
    EXPECT_EQ(out.kind, HandbookOutcome::Kind::Success);
    EXPECT_EQ(out.message,
        QStringLiteral("📄 Otwarto podręcznik w przeglądarce. Użyj \"Drukuj -> Zapisz jako PDF\"."));
    EXPECT_EQ(out.durationMs, 8000);
    EXPECT_EQ(opened, QStringList { path });
    const QString written = QString::fromUtf8(readAll(path));
    // The print copy is the prepared page passed once through addPrintSupport. Although the source
    // carries two style blocks, the print rule appears only once.
    EXPECT_EQ(written, HandbookPdfGenerator::addPrintSupport(prepared()));
    EXPECT_EQ(written.count(QStringLiteral("@media print")), 1);
    // Printing writes only its own copy, never the browser copy's file.
    EXPECT_FALSE(QFileInfo::exists(tempFile("Podrecznik_Korvena.html")));
}

// One row per action and failure: the red message with its prefix.
struct FailureCase {
    const char *name;
    std::function<QFuture<HandbookOutcome>()> action;
    // The step that breaks: the handbook removed from the assets, the output folder pointed below
    // a folder that does not exist, or the opener returning false.
    enum { MissingHandbook, UnwritableFolder, BrowserFails } failure;
    QString message;
    // How many paths the opener must have recorded: zero when the action fails before opening, one
    // when the open itself reports failure.
    int opens;
};

class HandbookOpenerFailureTest : public HandbookOpenerFixture,
                                  public ::testing::WithParamInterface<FailureCase> { };

TEST_P(HandbookOpenerFailureTest, ShowsTheRedMessageWithItsPrefix)
{
    const FailureCase &c = GetParam();
    writeAssets(page.arg("x"));
    if (c.failure == FailureCase::MissingHandbook)
        ASSERT_TRUE(QFile::remove(QDir(assets.path()).filePath(HandbookPdfGenerator::handbookAsset)));
    if (c.failure == FailureCase::UnwritableFolder)
        HandbookPdfGenerator::setOutputDirectoryForTesting(QDir(temp.path()).filePath("brak/folderu"));
    if (c.failure == FailureCase::BrowserFails)
        opens = false;

    const HandbookOutcome out = await(c.action());

    EXPECT_EQ(out.kind, HandbookOutcome::Kind::Error);
    EXPECT_TRUE(out.message.startsWith(c.message)) << out.message.toStdString();
    // The prefix alone is not enough: the error's own text must follow it.
    EXPECT_GT(out.message.size(), c.message.size()) << "the error's text follows the prefix";
    EXPECT_EQ(opened.size(), c.opens);
    // A missing handbook stops the action before anything is written to the temporary folder.
    if (c.failure == FailureCase::MissingHandbook)
        EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

const QString openFailed = QStringLiteral("❌ Błąd otwierania podręcznika: ");
const QString printFailed = QStringLiteral("❌ Błąd otwierania do druku: ");

// Each row's name becomes its test name through the last lambda, e.g.
// Cases/HandbookOpenerFailureTest.OpenBrowserFails.
INSTANTIATE_TEST_SUITE_P(Cases, HandbookOpenerFailureTest,
    ::testing::Values(FailureCase { "OpenMissingHandbook", HandbookOpener::openInBrowser,
                          FailureCase::MissingHandbook, openFailed, 0 },
        FailureCase { "PrintMissingHandbook", HandbookOpener::generateAndPrint, FailureCase::MissingHandbook,
            printFailed, 0 },
        FailureCase {
            "OpenUnwritable", HandbookOpener::openInBrowser, FailureCase::UnwritableFolder, openFailed, 0 },
        FailureCase { "PrintUnwritable", HandbookOpener::generateAndPrint, FailureCase::UnwritableFolder,
            printFailed, 0 },
        FailureCase {
            "OpenBrowserFails", HandbookOpener::openInBrowser, FailureCase::BrowserFails, openFailed, 1 },
        FailureCase { "PrintBrowserFails", HandbookOpener::generateAndPrint, FailureCase::BrowserFails,
            printFailed, 1 }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace korvena::test
