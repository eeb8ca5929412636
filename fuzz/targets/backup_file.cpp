#include "fuzz_targets.h"

#include "core/backup/backup_service.h"
#include "core/backup/encrypted_stream.h"
#include "core/backup/file_sync.h"
#include "core/database/db_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace korvena::fuzz {

namespace {

// Where the header keeps the Argon2id cost, both u64 little-endian.
constexpr qsizetype kOpsAt = 12;
constexpr qsizetype kMemAt = 20;
const backup::KdfLimits kCheapest { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };

std::uint64_t readLe(const QByteArray &bytes, qsizetype at)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

void writeLe(QByteArray &bytes, qsizetype at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

// A cost the reader accepts is lowered to the cheapest, the one the seeds were written with: the
// dearest would spend seconds on every input. A cost it refuses stays, so the refusal is exercised.
QByteArray cheapestCost(QByteArray file)
{
    if (file.size() < kMemAt + 8)
        return file;
    const std::uint64_t ops = readLe(file, kOpsAt);
    if (ops >= crypto_pwhash_OPSLIMIT_MIN && ops <= crypto_pwhash_OPSLIMIT_SENSITIVE)
        writeLe(file, kOpsAt, crypto_pwhash_OPSLIMIT_MIN);
    const std::uint64_t mem = readLe(file, kMemAt);
    if (mem >= crypto_pwhash_MEMLIMIT_MIN && mem <= crypto_pwhash_MEMLIMIT_SENSITIVE)
        writeLe(file, kMemAt, crypto_pwhash_MEMLIMIT_MIN);
    return file;
}

// What a folder holds, the backup's lock file aside: it stays in a data folder by design.
QStringList listing(const QString &dir)
{
    QStringList names = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(backup::FolderLock::fileName());
    names.sort();
    return names;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Verifies `file`, restores it into an empty folder, then once more over the set it restored.
void readBackup(const QString &file, const QString &data)
{
    const backup::Result verified = backup::verifyBackup(file, kBackupPassphrase);
    check(verified.status != backup::Status::Failed, "a file that cannot be used is refused, not a failure");
    check(verified.ok() || !verified.error.isEmpty(), "a refusal says why");
    const backup::Result restored = backup::restoreBackup(file, data, kBackupPassphrase, false);
    check(restored.status == verified.status, "a restore accepts exactly what a verification accepts");
    if (!restored.ok()) {
        check(listing(data).isEmpty(), "a refused restore leaves nothing in the data folder");
        return;
    }
    QStringList files = restored.summary.files;
    files.sort();
    check(files.contains(DatabaseHelper::fileName()), "a restored set has the diagnoses");
    for (const QString &name : files)
        check(backup::databaseNames().contains(name), "only the databases of a set are restored");
    check(listing(data) == files, "a restore leaves its databases and nothing else");
    check(restored.summary.diagnoses == verified.summary.diagnoses
            && restored.summary.newest == verified.summary.newest,
        "a restore and a verification read the same diagnoses");

    const backup::Result again = backup::restoreBackup(file, data, kBackupPassphrase, true);
    check(again.ok(), "a file restored once restores again over its own set");
    check(
        !again.setAside.isEmpty() && listing(again.setAside) == files, "the replaced set is set aside whole");
    QStringList expected = files;
    expected << QFileInfo(again.setAside).fileName();
    expected.sort();
    check(listing(data) == expected, "a replacing restore leaves the new set and the old one aside");
}

} // namespace

// A backup file: the bytes as a file found on disk, and the same bytes as the content of a file this
// program wrote, which passes the tags and reaches the entries, their names and the staging.
int backupFile(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QDir work(QDir(dataFolder()).filePath(QStringLiteral("backup_file")));
    work.removeRecursively();
    check(QDir().mkpath(work.path()), "a working folder");
    const QString found = work.filePath(QStringLiteral("znaleziona.kbk"));
    check(writeFile(found, cheapestCost(bytes)), "the input is written");
    readBackup(found, work.filePath(QStringLiteral("dane")));

    const QString sealed = work.filePath(QStringLiteral("zapisana.kbk"));
    backup::EncryptedWriter writer;
    check(writer.begin(sealed, kBackupPassphrase, kCheapest).isEmpty() && writer.write(bytes).isEmpty()
            && writer.finish().isEmpty(),
        "a content is written");
    readBackup(sealed, work.filePath(QStringLiteral("dane2")));

    for (const QString &name : listing(work.path()))
        check(QStringList({ "dane", "dane2", "zapisana.kbk", "znaleziona.kbk" }).contains(name),
            "nothing is written outside the data folder");
    return 0;
}

} // namespace korvena::fuzz
