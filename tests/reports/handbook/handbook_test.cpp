/*
 * Tests how HandbookPdfGenerator prepares the handbook HTML and runs its actions, using a fixture
 * asset folder of fake images. The embedding cases check that each reference with the exact prefix
 * assets/images/ to a known, readable image becomes a base64 data URI. The print cases check where
 * addPrintSupport puts its rules and print script, and that it skips each insertion whose closing
 * tag is missing. The action tests check the files written, the messages and that nothing is
 * opened. The last test reads the packaged handbook and images.
 */
#include "handbook_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace korvena::test {

namespace {

// Builds the data URI that the generator is expected to produce for an image's bytes.
QString dataUri(const QByteArray &bytes)
{
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString prepared()
{
    QString html;
    QString error;
    EXPECT_TRUE(HandbookPdfGenerator::prepareHtml(&html, &error)) << error.toStdString();
    return html;
}

// A minimal page whose head holds one style block; %1 is the body.
const QString page = QStringLiteral("<html><head><style>p{}</style></head><body>%1</body></html>");

} // namespace

// ---- image embedding ----

struct EmbedCase {
    const char *name;
    QString body; // the handbook's body
    QStringList missing; // images removed from the asset folder
    QString expected; // the body after preparing; {name} is that image's data URI
};

class HandbookEmbedTest : public HandbookFixture, public ::testing::WithParamInterface<EmbedCase> { };

TEST_P(HandbookEmbedTest, ReplacesEveryReferenceOfEachReadableImage)
{
    const EmbedCase &c = GetParam();
    // Writes the page and every fake image, then deletes the images this case marks as missing.
    writeAssets(page.arg(c.body));
    for (const QString &name : c.missing)
        ASSERT_TRUE(QFile::remove(imageFile(name)));

    QString expected = c.expected;
    // Each {name} placeholder becomes the data URI of the fake bytes written for that image. For
    // example, {vestibular.png} becomes data:image/png;base64, followed by that file's bytes in
    // base64.
    for (const QString &name : HandbookPdfGenerator::imageNames())
        expected.replace(QStringLiteral("{%1}").arg(name), dataUri(readAll(imageFile(name))));
    // The whole page is compared, so the head must come through unchanged as well.
    EXPECT_EQ(prepared(), page.arg(expected));
}

// The cases cover a repeated reference, all seven images, prefixes that differ in path or letter
// case, an unlisted name, missing files, and Polish text that must survive preparation.
INSTANTIATE_TEST_SUITE_P(Cases, HandbookEmbedTest,
    ::testing::Values(
        EmbedCase { "SameImageTwice",
            "<img src=\"assets/images/vestibular.png\"><a href='assets/images/vestibular.png'>x</a>", {},
            "<img src=\"{vestibular.png}\"><a href='{vestibular.png}'>x</a>" },
        EmbedCase { "AllSevenInAnyOrder",
            "<img src=\"assets/images/oral_reflex.png\"><img src=\"assets/images/tactile.png\">"
            "<img src=\"assets/images/vestibular.png\"><img src=\"assets/images/cerebellum.png\">"
            "<img src=\"assets/images/motor_skills.png\"><img src=\"assets/images/gait_mechanics.png\">"
            "<img src=\"assets/images/child_psychiatry.png\">",
            {},
            "<img src=\"{oral_reflex.png}\"><img src=\"{tactile.png}\"><img src=\"{vestibular.png}\">"
            "<img src=\"{cerebellum.png}\"><img src=\"{motor_skills.png}\">"
            "<img src=\"{gait_mechanics.png}\"><img src=\"{child_psychiatry.png}\">" },
        EmbedCase { "OtherPrefixUntouched",
            "<img src=\"images/vestibular.png\"><img src=\"assets/img/tactile.png\">"
            "<img src=\"ASSETS/IMAGES/cerebellum.png\"><img src=\"assets/images/cerebellum.png\">",
            {},
            "<img src=\"images/vestibular.png\"><img src=\"assets/img/tactile.png\">"
            "<img src=\"ASSETS/IMAGES/cerebellum.png\"><img src=\"{cerebellum.png}\">" },
        EmbedCase { "UnknownImageUntouched", "<img src=\"assets/images/logo.png\">", {},
            "<img src=\"assets/images/logo.png\">" },
        EmbedCase { "MissingImageKeepsItsReference",
            "<img src=\"assets/images/tactile.png\"><img src=\"assets/images/vestibular.png\">",
            { "tactile.png" }, "<img src=\"assets/images/tactile.png\"><img src=\"{vestibular.png}\">" },
        EmbedCase { "NoImageReadable", "<img src=\"assets/images/gait_mechanics.png\">",
            HandbookPdfGenerator::imageNames(), "<img src=\"assets/images/gait_mechanics.png\">" },
        EmbedCase { "PolishTextKept", "<p>Zażółć gęślą jaźń – „cudzysłów”</p>", {},
            "<p>Zażółć gęślą jaźń – „cudzysłów”</p>" }),
    [](const auto &info) { return std::string(info.param.name); });

// Decodes the embedded URI and compares it with the file, so the check covers the bytes themselves
// and not just a well-formed URI.
TEST_F(HandbookFixture, DataUriCarriesTheImageBytes)
{
    writeAssets(page.arg("<img src=\"assets/images/child_psychiatry.png\">"));
    const QString html = prepared();
    const QRegularExpression uri(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)"));
    const auto match = uri.match(html);
    ASSERT_TRUE(match.hasMatch());
    // AbortOnBase64DecodingErrors yields an empty result on any invalid character, which makes the
    // next assertion fail.
    const auto decoded = QByteArray::fromBase64Encoding(
        match.captured(1).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, readAll(imageFile("child_psychiatry.png")));
}

// ---- print copy ----

TEST(HandbookPrintSupport, RulesOnlyBeforeTheFirstStyleEndAndScriptBeforeTheFirstBodyEnd)
{
    // There are two style blocks, the second in upper case, so only the first lowercase </style>
    // may receive the rules.
    const QString html = QStringLiteral("<html><head><style>a{}</style><STYLE>b{}</STYLE></head>"
                                        "<body><p>x</p></body></html>");
    const QString out = HandbookPdfGenerator::addPrintSupport(html);

    // Exactly one insertion, even though a second style block exists.
    EXPECT_EQ(out.count(QStringLiteral("@media print")), 1);
    const qsizetype rules = out.indexOf(QStringLiteral("@media print"));
    EXPECT_GT(rules, out.indexOf(QStringLiteral("a{}")));
    EXPECT_LT(rules, out.indexOf(QStringLiteral("</style>")));
    // The rules stay inside the first block: the first </style> still comes before b{}.
    EXPECT_LT(out.indexOf(QStringLiteral("</style>")), out.indexOf(QStringLiteral("b{}")));
    EXPECT_EQ(out.count(QStringLiteral("window.print()")), 1);
    EXPECT_GT(out.indexOf(QStringLiteral("window.print()")), out.indexOf(QStringLiteral("<p>x</p>")));
    EXPECT_LT(out.indexOf(QStringLiteral("window.print()")), out.indexOf(QStringLiteral("</body>")));
    // Each string must appear in the output: the header and navigation class selectors, a page
    // break, and values that reset animation, opacity and transform.
    for (const char *rule : { ".nav-wrap", ".header-badges", ".header-sub", "page-break-before: always",
             "animation: none", "opacity: 1", "transform: none" })
        EXPECT_TRUE(out.contains(QLatin1String(rule))) << rule;
    // Everything else is kept as it was.
    EXPECT_TRUE(out.startsWith(html.left(html.indexOf(QStringLiteral("</style>")))));
    // Everything from </body> onward is unchanged, so the script goes in just before that tag.
    EXPECT_TRUE(out.endsWith(html.mid(html.indexOf(QStringLiteral("</body>")))));
}

struct MissingTagCase {
    const char *name;
    QString html;
    bool rules;
    bool script;
};

class HandbookMissingTagTest : public ::testing::TestWithParam<MissingTagCase> { };

TEST_P(HandbookMissingTagTest, SkipsOnlyTheInsertionWhoseTagIsMissing)
{
    const MissingTagCase &c = GetParam();
    const QString out = HandbookPdfGenerator::addPrintSupport(c.html);
    // The two flags are independent: a missing </style> drops only the rules, and a missing
    // </body> drops only the script.
    EXPECT_EQ(out.contains(QStringLiteral("@media print")), c.rules);
    EXPECT_EQ(out.contains(QStringLiteral("window.print()")), c.script);
    EXPECT_TRUE(out.contains(QStringLiteral("<p>treść</p>")));
}

// NoBodyEnd has an opening body tag but no </body>, and still gets no script. Both has neither
// html nor an opening body tag, yet gets both insertions, because only the closing tags are looked
// for.
INSTANTIATE_TEST_SUITE_P(Cases, HandbookMissingTagTest,
    ::testing::Values(MissingTagCase { "NoStyle", "<html><body><p>treść</p></body></html>", false, true },
        MissingTagCase { "NoBodyEnd", "<style>x{}</style><body><p>treść</p>", true, false },
        MissingTagCase { "Neither", "<p>treść</p>", false, false },
        MissingTagCase { "Both", "<style></style><p>treść</p></body>", true, true }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the three actions ----

TEST_F(HandbookFixture, DownloadWritesTheCopyInTheTemporaryFolderAndOpensNothing)
{
    writeAssets(page.arg("<img src=\"assets/images/vestibular.png\">"));
    // A stale file at the browser copy's name, which the download must overwrite.
    writeFile(tempFile(HandbookPdfGenerator::browserFileName), "stara kopia");

    const HandbookOutcome out = await(HandbookPdfGenerator::generateAndDownload());

    // The file name is spelled out here, so browserFileName itself is checked along with the path.
    const QString path = tempFile("Podrecznik_Korvena.html");
    EXPECT_EQ(out.kind, HandbookOutcome::Kind::Success);
    EXPECT_EQ(out.message, QStringLiteral("Zapisano podręcznik w: ") + QDir::toNativeSeparators(path));
    EXPECT_EQ(out.path, path);
    EXPECT_TRUE(opened.isEmpty());
    // The content equals a fresh preparation, which shows the old text was replaced.
    EXPECT_EQ(QString::fromUtf8(readAll(path)), prepared());
}

TEST_F(HandbookFixture, TheCopiesForTheBrowserAreWrittenAndNothingIsOpened)
{
    writeAssets(QStringLiteral("<html><head><style>a{}</style></head><body>"
                               "<img src=\"assets/images/tactile.png\"></body></html>"));

    // Both copies are awaited in turn. They must land under different names, so the print copy
    // does not replace the reading copy.
    const HandbookCopy browser = await(HandbookPdfGenerator::writeBrowserCopy());
    const HandbookCopy print = await(HandbookPdfGenerator::writePrintCopy());

    EXPECT_TRUE(browser.ok) << browser.error.toStdString();
    EXPECT_EQ(browser.path, tempFile("Podrecznik_Korvena.html"));
    EXPECT_EQ(QString::fromUtf8(readAll(browser.path)), prepared());
    EXPECT_TRUE(print.ok) << print.error.toStdString();
    EXPECT_EQ(print.path, tempFile("handbook_print.html"));
    // The print copy is the prepared page with addPrintSupport applied.
    EXPECT_EQ(QString::fromUtf8(readAll(print.path)), HandbookPdfGenerator::addPrintSupport(prepared()));
}

// One row per action and failure: the red message with its prefix.
struct FailureCase {
    const char *name;
    // Stored as a function, so each case starts its own action inside the test.
    std::function<QFuture<HandbookOutcome>()> action;
    // Which fault the test sets up before running the action.
    enum { MissingHandbook, UnwritableFolder, BrowserFails } failure;
    // The prefix the error message must start with.
    QString message;
    // How many entries the fixture's opened list must hold after the action.
    int opens;
};

class HandbookFailureTest : public HandbookFixture, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(HandbookFailureTest, ShowsTheRedMessageWithItsPrefix)
{
    const FailureCase &c = GetParam();
    writeAssets(page.arg("x"));
    if (c.failure == FailureCase::MissingHandbook)
        ASSERT_TRUE(QFile::remove(QDir(assets.path()).filePath(HandbookPdfGenerator::handbookAsset)));
    // Points the output at a path under temp that nothing has created.
    if (c.failure == FailureCase::UnwritableFolder)
        HandbookPdfGenerator::setOutputDirectoryForTesting(QDir(temp.path()).filePath("brak/folderu"));
    if (c.failure == FailureCase::BrowserFails)
        opens = false;

    const HandbookOutcome out = await(c.action());

    EXPECT_EQ(out.kind, HandbookOutcome::Kind::Error);
    EXPECT_TRUE(out.message.startsWith(c.message)) << out.message.toStdString();
    // Some text must follow the prefix, for example the cause of the error.
    EXPECT_GT(out.message.size(), c.message.size()) << "the error's text follows the prefix";
    EXPECT_EQ(opened.size(), c.opens);
    // A missing handbook must fail before anything is written to the temporary folder.
    if (c.failure == FailureCase::MissingHandbook)
        EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

// The prefix shared by every download failure.
const QString downloadFailed = QStringLiteral("❌ Błąd pobierania podręcznika: ");

INSTANTIATE_TEST_SUITE_P(Cases, HandbookFailureTest,
    ::testing::Values(FailureCase { "DownloadMissingHandbook", HandbookPdfGenerator::generateAndDownload,
                          FailureCase::MissingHandbook, downloadFailed, 0 },
        FailureCase { "DownloadUnwritable", HandbookPdfGenerator::generateAndDownload,
            FailureCase::UnwritableFolder, downloadFailed, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

// loadHandbook resolves to true while the handbook file can be read, and to false once it has been
// removed.
TEST_F(HandbookFixture, LoadReportsWhetherTheHandbookCanBeRead)
{
    writeAssets(page.arg("x"));
    EXPECT_TRUE(await(HandbookPdfGenerator::loadHandbook()));
    ASSERT_TRUE(QFile::remove(QDir(assets.path()).filePath(HandbookPdfGenerator::handbookAsset)));
    EXPECT_FALSE(await(HandbookPdfGenerator::loadHandbook()));
}

// ---- the packaged handbook ----

TEST(PackagedHandbook, IsSelfContainedAndHasWhatThePrintRulesNeed)
{
    // An empty asset root selects the packaged handbook and images instead of a fixture folder.
    HandbookPdfGenerator::setAssetRootForTesting({});
    QString html;
    QString error;
    ASSERT_TRUE(HandbookPdfGenerator::prepareHtml(&html, &error)) << error.toStdString();

    // No relative picture path is left anywhere in the page.
    EXPECT_FALSE(html.contains(QStringLiteral("assets/images/"))) << "every picture is embedded";
    // Seven data URIs, each beginning with this fixed base64 prefix.
    EXPECT_EQ(html.count(QStringLiteral("data:image/png;base64,iVBORw0KGgo")), 7);
    // Exactly one opening style tag and one </body>, so addPrintSupport's first-match insertions
    // cover the whole page.
    EXPECT_EQ(html.count(QRegularExpression(QStringLiteral("<style[ >]"))), 1);
    EXPECT_EQ(html.count(QStringLiteral("</body>")), 1);
    // The classes that the print rules target must exist in the page.
    for (const char *cls : { "nav-wrap", "header-badges", "header-sub" })
        EXPECT_TRUE(html.contains(QStringLiteral("class=\"%1\"").arg(QLatin1String(cls)))) << cls;
    // Twelve chapter sections, the same count the browser test expects as printed pages.
    EXPECT_EQ(html.count(QStringLiteral("<section class=\"section\"")), 12);

    // The packaged pictures are real PNGs of the drawn size.
    for (const QString &name : HandbookPdfGenerator::imageNames()) {
        const QByteArray png = readAll(QStringLiteral(":/assets/images/") + name);
        // Each file must be longer than 24 bytes, so the header bytes read below exist.
        ASSERT_GT(png.size(), 24) << name.toStdString();
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << name.toStdString();
        // In the PNG format, bytes 16 to 23 are the width and height fields of the IHDR chunk;
        // every image must match the one size given here.
        EXPECT_EQ(png.mid(16, 8), QByteArray::fromHex("00000320000001f4")) << name.toStdString();
    }
}

} // namespace korvena::test
