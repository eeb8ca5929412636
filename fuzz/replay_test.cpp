// Replays the seed corpus and every kept crash input of each fuzz target through the same entry
// functions, without libFuzzer, so that the normal tests keep them fixed.
#include "fuzz_targets.h"

#include "core/backup/backup_service.h"
#include "core/database/encryption_helper.h"
#include "core/services/firebase_auth_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

namespace {

using korvena::fuzz::Target;

QString inputsFolder(const char *kind, const Target &target)
{
    return QDir(qEnvironmentVariable("KORVENA_TEST_SOURCE_DIR"))
        .filePath(QStringLiteral("fuzz/%1/%2").arg(QLatin1String(kind), QLatin1String(target.name)));
}

int replayFolder(const QString &folder, const Target &target)
{
    int replayed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : files) {
        if (info.fileName().startsWith(QLatin1Char('.')) || info.suffix() == QLatin1String("md"))
            continue;
        QFile file(info.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << info.filePath().toStdString();
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(info.filePath().toStdString());
        // A copy of exactly the input's size, so that a read past its end is caught.
        std::string input(bytes.constData(), size_t(bytes.size()));
        target.entry(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
        ++replayed;
    }
    return replayed;
}

class FuzzInputs : public ::testing::TestWithParam<Target> {
protected:
    static void SetUpTestSuite() { korvena::fuzz::setUp(); }
};

TEST_P(FuzzInputs, SeedCorpusAndKeptCrashesRunCleanly)
{
    const Target &target = GetParam();
    EXPECT_GT(replayFolder(inputsFolder("corpus", target), target), 0) << "every target has seeds";
    replayFolder(inputsFolder("crashes", target), target);
}

TEST_P(FuzzInputs, EmptyAndOneByteInputsRunCleanly)
{
    const Target &target = GetParam();
    target.entry(nullptr, 0);
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t byte = std::uint8_t(b);
        target.entry(&byte, 1);
    }
}

QByteArray seed(const char *target, const char *name)
{
    QFile file(inputsFolder("corpus", Target { target, nullptr }) + QLatin1Char('/') + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The seeds were sealed by another implementation of the stored form: they reach the parsers behind
// the decryption only if both agree on it.
TEST(FuzzSeeds, SealedSeedsOpenWithTheFuzzKey)
{
    korvena::fuzz::setUp();
    const QByteArray stored = seed("stored_record", "authenticated.txt");
    ASSERT_TRUE(korvena::EncryptionHelper::isAuthenticatedForm(stored));
    EXPECT_TRUE(korvena::EncryptionHelper::decryptStored(stored, "patients.data_json:7").startsWith(u'{'));
    const auto session
        = korvena::FirebaseAuthBackend::sessionFromFile(seed("session_file", "authenticated.txt"));
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->uid, QStringLiteral("u1"));
    EXPECT_TRUE(
        korvena::FirebaseAuthBackend::sessionFromFile(seed("session_file", "older_form.txt")).has_value());
}

// The whole backups among the seeds open with the seeds' passphrase, so the fuzzer starts past the tags.
TEST(FuzzSeeds, BackupSeedsAreWholeBackups)
{
    korvena::fuzz::setUp();
    const QString folder = inputsFolder("corpus", Target { "backup_file", nullptr });
    const auto one = korvena::backup::verifyBackup(
        folder + QStringLiteral("/one_diagnosis.kbk"), korvena::fuzz::kBackupPassphrase);
    ASSERT_TRUE(one.ok()) << one.error.toStdString();
    EXPECT_EQ(one.summary.diagnoses, 1);
    const auto two = korvena::backup::verifyBackup(
        folder + QStringLiteral("/two_databases.kbk"), korvena::fuzz::kBackupPassphrase);
    ASSERT_TRUE(two.ok()) << two.error.toStdString();
    EXPECT_EQ(two.summary.diagnoses, 2);
    EXPECT_EQ(two.summary.files.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(korvena::fuzz::kTargets),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
