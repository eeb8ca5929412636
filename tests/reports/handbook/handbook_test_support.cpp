/*
 * Shared setup for the handbook tests. A global gtest environment creates one QCoreApplication for
 * the whole run. HandbookFixture points HandbookPdfGenerator at a temporary asset folder and
 * TMPDIR at a temporary output folder, then restores both after each test. writeAssets fills the
 * asset folder with the given handbook page and small fake PNG files.
 */
#include "handbook_test_support.h"

#include <QDir>
#include <QFile>

namespace korvena::test {

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // These are static so argc and argv outlive the application, which keeps referring to
        // them.
        static int argc = 1;
        static char name[] = "reports_handbook_test";
        static char *argv[] = { name, nullptr };
        app = new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete app;
        app = nullptr;
    }
    QCoreApplication *app = nullptr;
};

// Registering during static initialisation runs SetUp before any test and TearDown after all of
// them.
[[maybe_unused]] const auto *environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a comparison against it fails instead of
    // throwing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, such as the images subfolder under the asset root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

void HandbookFixture::SetUp()
{
    ASSERT_TRUE(assets.isValid());
    ASSERT_TRUE(temp.isValid());
    // The old value is saved, null when it was unset, so TearDown can unset it rather than leave
    // it empty.
    previousTmp = qgetenv("TMPDIR");
    // With temporary files placed under temp, tempFile names the same paths that the generator
    // writes to.
    qputenv("TMPDIR", temp.path().toUtf8());
    HandbookPdfGenerator::setAssetRootForTesting(assets.path());
    // An empty output directory restores the default; the failure tests set their own.
    HandbookPdfGenerator::setOutputDirectoryForTesting({});
}

void HandbookFixture::TearDown()
{
    HandbookPdfGenerator::setAssetRootForTesting({});
    HandbookPdfGenerator::setOutputDirectoryForTesting({});
    if (previousTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTmp);
}

void HandbookFixture::writeAssets(const QString &html)
{
    writeFile(QDir(assets.path()).filePath(HandbookPdfGenerator::handbookAsset), html.toUtf8());
    int n = 0;
    for (const QString &name : HandbookPdfGenerator::imageNames()) {
        // Each fake file starts with the PNG signature, then the image's name and n filler bytes.
        // For example, the third image gets three 0xfa bytes, so no two images have the same
        // bytes.
        QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
        bytes += name.toUtf8() + QByteArray(++n, char(0xfa));
        writeFile(imageFile(name), bytes);
    }
}

QString HandbookFixture::imageFile(const QString &name) const
{
    // The image path is the asset root joined with imagePrefix and the name.
    return QDir(assets.path()).filePath(HandbookPdfGenerator::imagePrefix + name);
}

QString HandbookFixture::tempFile(const QString &name) const
{
    return QDir(temp.path()).filePath(name);
}

} // namespace korvena::test
