#include "backup_test_support.h"
#include "core/database/storage_test_support.h"

#include "core/cli/cli.h"
#include "core/config/app_config.h"

#include <QDir>
#include <QFileInfo>

#include <sstream>

using namespace korvena;
using namespace korvena::test;

namespace {

class BackupCliTest : public StorageTest {
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        qputenv("KORVENA_BACKUP_PASSPHRASE", kPassphrase);
    }
    void TearDown() override
    {
        qunsetenv("KORVENA_BACKUP_PASSPHRASE");
        StorageTest::TearDown();
    }

    int run(std::vector<std::string> argv)
    {
        std::istringstream in;
        _out.str({});
        _err.str({});
        return *cli::dispatch(argv, in, _out, _err);
    }
    std::string path(const char *name) const
    {
        return _tmp.filePath(QString::fromLatin1(name)).toStdString();
    }

    std::ostringstream _out;
    std::ostringstream _err;
};

TEST_F(BackupCliTest, BadArgumentsAndUnreadableInputExitTwoAndWriteNothing)
{
    seedDiagnoses(1);
    const std::string out = path("wynik");
    const std::string missing = path("nie-ma.kbk");
    const std::vector<std::vector<std::string>> cases = {
        { "backup" },
        { "backup", out, out },
        { "backup", "--force", out },
        { "verify-backup" },
        { "verify-backup", missing },
        { "verify-backup", missing, "--replace" },
        { "restore" },
        { "restore", missing },
        { "restore", missing, "--zastap" },
        { "export" },
        { "export", "abc", out },
        { "export", "0", out },
        { "export", "999", out },
        { "export", "1", out, "--all" },
        { "export", "1" },
    };
    for (const auto &argv : cases) {
        std::string line;
        for (const std::string &word : argv)
            line += word + ' ';
        EXPECT_EQ(run(argv), 2) << line;
        EXPECT_FALSE(_err.str().empty()) << line;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out))) << line;
    }
    EXPECT_EQ(QDir(_tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(BackupCliTest, BackupVerifyAndRestoreIntoAnEmptyFolder)
{
    seedDiagnoses(3);
    const QMap<qint64, PatientRow> rows = readAllRows();
    const std::string file = path("kopia.kbk");
    ASSERT_EQ(run({ "backup", file }), 0) << _err.str();

    ASSERT_EQ(run({ "verify-backup", file }), 0) << _err.str();
    EXPECT_NE(_out.str().find("Diagnoz: 3"), std::string::npos) << _out.str();
    EXPECT_NE(_out.str().find(rows.last().createdAt.toStdString()), std::string::npos) << _out.str();

    qputenv("KORVENA_BACKUP_PASSPHRASE", "złe hasło");
    EXPECT_EQ(run({ "verify-backup", file }), 2);
    EXPECT_NE(_err.str().find("błędne hasło"), std::string::npos) << _err.str();
    qputenv("KORVENA_BACKUP_PASSPHRASE", kPassphrase);

    DatabaseHelper::instance().close();
    const QString empty = _tmp.filePath(QStringLiteral("pusty"));
    AppConfig::setDataDirectory(empty);
    ASSERT_EQ(run({ "restore", file }), 0) << _err.str();
    EXPECT_EQ(readAllRows(), rows);
    DatabaseHelper::instance().close();
    // Now the folder has databases: without --replace nothing happens.
    EXPECT_EQ(run({ "restore", file }), 2);
    EXPECT_NE(_err.str().find("--replace"), std::string::npos);
    EXPECT_EQ(run({ "restore", file, "--replace" }), 0) << _err.str();
    EXPECT_EQ(readAllRows(), rows);
}

} // namespace
