/*
 * Tests the per-child export. `childDiagnoses` gathers one child's diagnoses by name,
 * `exportDiagnoses` writes a ZIP with two PDFs and the stored JSON per diagnosis, and the CLI
 * `export` command drives both. Each test inserts its own rows into the StorageTest fixture's
 * temporary data folder. The suite creates one QGuiApplication through
 * `reports::guiApplicationForPdf` before the first test and deletes it after the last. Archives
 * are checked by reading them back with libzip.
 */
#include "backup_test_support.h"
#include "core/database/storage_test_support.h"

#include "core/backup/child_export.h"
#include "core/cli/cli.h"
#include "core/database/encryption_helper.h"
#include "core/reports/report_commands.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

#include <nlohmann/json.hpp>
#include <zip.h>

#include <map>
#include <sstream>

using namespace korvena;
using namespace korvena::test;

namespace {

// Every entry of a ZIP by name, read with libzip.
std::map<std::string, QByteArray> readZip(const QString &path)
{
    std::map<std::string, QByteArray> entries;
    int error = 0;
    // ZIP_CHECKCONS makes libzip run consistency checks on the archive as it opens; a failed open
    // is a test failure and yields an empty map.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr) << "zip error " << error;
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        // Left uninitialized because zip_fread must fill all stat.size bytes, which the next
        // EXPECT checks.
        QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(file);
        // Keyed by the entry's full path, such as "folder/rekord.json". std::map iterates names in
        // sorted order, and the file-list check in the archive test compares against a sorted
        // vector.
        entries[stat.name] = bytes;
    }
    zip_close(archive);
    return entries;
}

class ChildExportTest : public StorageTest {
protected:
    // Released into a raw pointer so the application outlives every test in the suite.
    static void SetUpTestSuite() { app = reports::guiApplicationForPdf().release(); }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    // Takes the id without checking ok(); these tests rely on every insert succeeding.
    qint64 insert(const QString &name, const QString &json)
    {
        return DatabaseHelper::instance().insertPatientSync(name, json).value;
    }

    static inline QGuiApplication *app = nullptr;
};

TEST_F(ChildExportTest, TheSameChildIsFoundAsTheListSearchesWithTheChosenRowFirst)
{
    const qint64 first
        = insert(QStringLiteral("Zośka Łęcka"), sampleRecord(QStringLiteral("Zośka Łęcka"), 1));
    const qint64 other = insert(QStringLiteral("Jan Nowak"), sampleRecord(QStringLiteral("Jan Nowak"), 2));
    // Same name with different case and outer spaces: it must match. "Jan Nowak" must not, and
    // "Zośka Łęcka-Nowak" shares only a prefix and must not either.
    const qint64 second = insert(QStringLiteral(" ZOŚKA ŁĘCKA "), sampleRecord(QStringLiteral("Zośka"), 3));
    const qint64 prefix = insert(QStringLiteral("Zośka Łęcka-Nowak"), sampleRecord(QStringLiteral("Z"), 4));
    QString error;
    const auto rows = backup::childDiagnoses(first, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    QList<qint64> ids;
    for (const auto &row : *rows)
        ids << row.id;
    // Only the whole name matches, and the chosen row comes first, then the other match.
    EXPECT_EQ(ids, (QList<qint64> { first, second }));
    Q_UNUSED(other);
    Q_UNUSED(prefix);
    // An id with no row gives a false result.
    EXPECT_FALSE(backup::childDiagnoses(9999, &error));
}

TEST_F(ChildExportTest, UnderKeySlotsTheStoredNamesAreReadAsTheListShowsThem)
{
    // No configured key: the names are stored encrypted under the data key, as the records are.
    useKey(std::nullopt);
    // The record key is a fixed 32-byte test value.
    EncryptionHelper::installRecordKey(QByteArray(32, '\x5a'));
    // Drops the key when the test leaves, even through a failed ASSERT, so later tests run without
    // it.
    const auto drop = qScopeGuard([] { EncryptionHelper::dropRecordKey(); });
    const qint64 first
        = insert(QStringLiteral("Zośka Łęcka"), sampleRecord(QStringLiteral("Zośka Łęcka"), 1));
    insert(QStringLiteral("Jan Nowak"), sampleRecord(QStringLiteral("Jan Nowak"), 2));
    const qint64 second = insert(QStringLiteral("zośka łęcka"), sampleRecord(QStringLiteral("Zośka"), 3));
    QString error;
    const auto rows = backup::childDiagnoses(first, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).id, first);
    // The name comes back as inserted, not in its stored encrypted form.
    EXPECT_EQ(rows->at(0).name, QStringLiteral("Zośka Łęcka"));
    EXPECT_EQ(rows->at(1).id, second);
}

TEST_F(ChildExportTest, TheArchiveHoldsBothPdfsAndTheStoredRecordForEachDiagnosis)
{
    // Typographic quotes, escaped ASCII quotes and a fractional number test that the stored JSON
    // survives export unchanged.
    const QString stored
        = QStringLiteral("{\"name\":\"Zośka Łęcka\",\"visitType\":\"pierwsza\",\"notes\":\"„cytat” i "
                         "\\\"cudzysłów\\\"\",\"age\":7.5}");
    const qint64 a = insert(QStringLiteral("Zośka Łęcka"), stored);
    const qint64 b = insert(QStringLiteral("Zośka Łęcka"), sampleRecord(QStringLiteral("Zośka Łęcka"), 2));
    const QString out = _tmp.filePath(QStringLiteral("dane dziecka.zip"));
    // An empty error string means the export succeeded.
    ASSERT_EQ(backup::exportDiagnoses({ a, b }, out), QString());
    // The archive must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(out) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    const auto entries = readZip(out);
    const auto rows = readAllRows();
    std::vector<std::string> names;
    for (const auto &[name, bytes] : entries)
        names.push_back(name);
    std::vector<std::string> expected { "CZYTAJ_MNIE.txt" };
    for (qint64 id : { a, b }) {
        // Each diagnosis gets its own folder, named by `exportFolderName` from its id, name and
        // creation time.
        const std::string folder
            = backup::exportFolderName({ id, rows[id].name, rows[id].createdAt }).toStdString() + "/";
        for (const char *file : { "karta_diagnostyczna.pdf", "raport_diagnostyczny.pdf", "rekord.json" })
            expected.push_back(folder + file);
        EXPECT_TRUE(entries.at(folder + "raport_diagnostyczny.pdf").startsWith("%PDF-"));
        EXPECT_TRUE(entries.at(folder + "karta_diagnostyczna.pdf").startsWith("%PDF-"));
        const QByteArray json = entries.at(folder + "rekord.json");
        // Compared as parsed JSON, so layout is free, but keys and values must match the stored
        // record.
        EXPECT_EQ(nlohmann::ordered_json::parse(json.toStdString()),
            nlohmann::ordered_json::parse(rows[id].dataJson.toStdString()));
        // The file is also pretty-printed with a two-space indent and keeps Polish letters as
        // UTF-8 rather than escapes.
        EXPECT_TRUE(json.contains("\n  \"name\": \"Zośka Łęcka\"")) << json.left(200).toStdString();
    }
    std::sort(expected.begin(), expected.end());
    // Exactly the note plus three files per diagnosis, nothing more.
    EXPECT_EQ(names, expected);
    const QString note = QString::fromUtf8(entries.at("CZYTAJ_MNIE.txt"));
    EXPECT_TRUE(note.contains(QStringLiteral("raport diagnostyczny")));
    EXPECT_TRUE(note.contains(QStringLiteral("JSON")));
}

TEST_F(ChildExportTest, AnUnreadableRecordWritesNothing)
{
    const qint64 good = insert(QStringLiteral("Ala"), sampleRecord(QStringLiteral("Ala"), 1));
    const qint64 bad = insert(QStringLiteral("Ala"), sampleRecord(QStringLiteral("Ala"), 2));
    // Closed so the raw connection can rewrite the row behind the helper.
    DatabaseHelper::instance().close();
    {
        RawDb raw(databasePath());
        ASSERT_EQ(
            raw.exec(QStringLiteral("UPDATE patients SET data_json = 'v2:AAAA' WHERE id = %1").arg(bad)),
            QString());
    }
    const QString out = _tmp.filePath(QStringLiteral("x.zip"));
    bool badInput = false;
    // A failure returns a non-empty message and sets badInput.
    EXPECT_FALSE(backup::exportDiagnoses({ good, bad }, out, {}, &badInput).isEmpty());
    EXPECT_TRUE(badInput);
    EXPECT_FALSE(QFileInfo::exists(out));
    // Nothing is left behind: no output file and no *.tmp file in the folder, hidden ones
    // included.
    EXPECT_EQ(
        QDir(_tmp.path()).entryList({ QStringLiteral("*.tmp") }, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ChildExportTest, TheCommandExportsEveryDiagnosisOfTheChildOrOnlyTheChosenOne)
{
    const qint64 a = insert(QStringLiteral("Ola"), sampleRecord(QStringLiteral("Ola"), 1));
    // "ola" matches "Ola" by name; "Piotr" does not.
    insert(QStringLiteral("ola"), sampleRecord(QStringLiteral("ola"), 2));
    insert(QStringLiteral("Piotr"), sampleRecord(QStringLiteral("Piotr"), 3));
    std::istringstream in;
    std::ostringstream out, err;
    const std::string all = _tmp.filePath(QStringLiteral("all.zip")).toStdString();
    const std::string one = _tmp.filePath(QStringLiteral("one.zip")).toStdString();
    ASSERT_EQ(*cli::dispatch({ "export", std::to_string(a), all }, in, out, err), 0) << err.str();
    ASSERT_EQ(*cli::dispatch({ "export", std::to_string(a), one, "--only-this" }, in, out, err), 0)
        << err.str();
    // One note plus three files for each of the two diagnoses: 1 + 2 × 3 = 7 entries. With
    // --only-this, 1 + 3 = 4.
    EXPECT_EQ(readZip(QString::fromStdString(all)).size(), 1u + 2 * 3);
    EXPECT_EQ(readZip(QString::fromStdString(one)).size(), 1u + 3);
}

} // namespace
