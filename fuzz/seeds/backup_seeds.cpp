// Writes the seed corpus of the backup_file target with the program's own backup code:
//   build-fuzz/fuzz/fuzz_backup_seeds fuzz/corpus/backup_file
// Whole backups of two tiny data folders, their plain contents, and truncated and altered copies.
#include "fuzz_targets.h"

#include "core/backup/backup_service.h"
#include "core/backup/encrypted_stream.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/services/local_auth_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

using namespace korvena;

namespace {

// The lowest operation and memory limits libsodium's password hashing accepts, so every seed
// backup is sealed and opened at the least key-derivation cost.
const backup::KdfLimits kCheapest { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };

// Every failure ends the run with status 1 and a message, so a partly written corpus is never
// mistaken for a finished one.
[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "fuzz_backup_seeds: %s\n", qPrintable(why));
    std::exit(1);
}

// Dies instead of returning an empty array, so a seed is never built from a missing file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// Truncates an existing seed of the same name; a short write counts as a failure.
void writeSeed(const QDir &out, const char *name, const QByteArray &bytes)
{
    QFile file(out.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        die(QStringLiteral("cannot write %1").arg(file.fileName()));
}

// Small pages keep the seeds, and so the fuzzer's inputs, small.
void tinyDatabase(const QString &path, const char *sql)
{
    // The page size is set before any table is created, because SQLite fixes it once the first
    // page is written.
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA page_size=512", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        die(QStringLiteral("cannot make %1").arg(path));
    sqlite3_close(db);
}

// The backup is written to `out` and read back, so the seed holds exactly the bytes the program's
// own backup code produced.
QByteArray makeBackup(const QString &dataDir, const QString &out)
{
    const backup::Result made = backup::createBackup(dataDir, out, fuzz::kBackupPassphrase, kCheapest);
    if (!made.ok())
        die(made.error);
    return readFile(out);
}

// Concatenates the decrypted chunks until `next` stops; `atEnd` then tells a clean end from a stop
// on an error.
QByteArray plainContent(const QString &path)
{
    backup::EncryptedReader reader;
    if (!reader.open(path, fuzz::kBackupPassphrase))
        die(reader.error());
    QByteArray content;
    QByteArray chunk;
    while (reader.next(&chunk))
        content += chunk;
    if (!reader.atEnd())
        die(reader.error());
    return content;
}

// Encodes one content entry: the name's length as two bytes, low byte first, then the name, then
// the data size as eight bytes, low byte first, then the data. For "korvena.db" the prefix is 0x0a
// 0x00, ten name bytes and eight size bytes, 20 bytes in all.
QByteArray entry(const QByteArray &name, const QByteArray &bytes)
{
    QByteArray out;
    out.append(char(name.size() & 0xff)).append(char(name.size() >> 8)).append(name);
    for (int i = 0; i < 8; ++i)
        out.append(char((quint64(bytes.size()) >> (8 * i)) & 0xff));
    return out + bytes;
}

// Toggles bit 4 of the byte at `at` in a copy, leaving the caller's array unchanged.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x10);
    return bytes;
}

// Overwrites `width` bytes from `at`, low byte first; for example, `withLe(two, 8, 2, 2)` sets
// byte 8 to 0x02 and byte 9 to 0x00.
QByteArray withLe(QByteArray bytes, qsizetype at, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        die(QStringLiteral("usage: fuzz_backup_seeds OUTPUT-FOLDER"));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        die(QStringLiteral("cannot make %1").arg(out.path()));
    // The fixed record key must be in place before the database stores the diagnosis.
    fuzz::setUp();
    QTemporaryDir work;

    // A data folder as the program leaves it, with one diagnosis.
    const QString real = QDir(work.path()).filePath(QStringLiteral("real"));
    QDir().mkpath(real);
    // The data folder is set before the first use of the database helper, so the diagnosis lands
    // in the temporary folder.
    AppConfig::setDataDirectory(real);
    if (!DatabaseHelper::instance()
             .insertPatientSync(QStringLiteral("Ola Nowak"), QStringLiteral("{\"age\":5}"))
             .ok())
        die(QStringLiteral("cannot insert a diagnosis"));
    // Closed before the backup, so the database file is complete on disk when it is read.
    DatabaseHelper::instance().close();
    const QByteArray one = makeBackup(real, QDir(work.path()).filePath(QStringLiteral("real.kbk")));
    writeSeed(out, "one_diagnosis.kbk", one);
    writeSeed(out, "one_diagnosis_content.bin",
        plainContent(QDir(work.path()).filePath(QStringLiteral("real.kbk"))));

    // Both databases, small pages.
    const QString tiny = QDir(work.path()).filePath(QStringLiteral("tiny"));
    QDir().mkpath(tiny);
    // The file names come from the program's own helpers, so the backup picks these files up as
    // its two databases.
    tinyDatabase(QDir(tiny).filePath(DatabaseHelper::fileName()),
        "CREATE TABLE patients(id INTEGER PRIMARY KEY, name TEXT, data_json TEXT, created_at TEXT);"
        "INSERT INTO patients VALUES(1, 'A', 'x', '2026-01-02 10:00:00'), (2, 'B', 'y', '2026-03-04 "
        "11:00:00');");
    tinyDatabase(QDir(tiny).filePath(LocalAuthBackend::accountsFileName()),
        "CREATE TABLE accounts(email TEXT PRIMARY KEY, hash TEXT);");
    const QString tinyPath = QDir(work.path()).filePath(QStringLiteral("tiny.kbk"));
    const QByteArray two = makeBackup(tiny, tinyPath);
    const QByteArray content = plainContent(tinyPath);
    writeSeed(out, "two_databases.kbk", two);
    writeSeed(out, "two_databases_content.bin", content);

    // Altered files: the header is 104 bytes, then u32 length and the one chunk.
    constexpr qsizetype header = 104;
    writeSeed(out, "cut_in_header.kbk", two.left(60));
    writeSeed(out, "header_only.kbk", two.left(header));
    // Drops the last 9 bytes, so the file ends partway through the chunk.
    writeSeed(out, "cut_in_chunk.kbk", two.left(two.size() - 9));
    writeSeed(out, "flipped_key_check.kbk", flipped(two, header - 3));
    writeSeed(out, "flipped_chunk.kbk", flipped(two, header + 40));
    writeSeed(out, "flipped_tag.kbk", flipped(two, two.size() - 2));
    // One extra zero byte after an otherwise whole backup.
    writeSeed(out, "appended.kbk", two + QByteArray(1, '\0'));
    writeSeed(out, "version_2.kbk", withLe(two, 8, 2, 2));
    writeSeed(out, "no_ops.kbk", withLe(two, 12, 0, 8));
    writeSeed(out, "too_much_memory.kbk", withLe(two, 20, quint64(1) << 40, 8));
    writeSeed(out, "huge_chunk_size.kbk", withLe(two, 44, 0xffffffffu, 4));
    writeSeed(out, "huge_chunk_length.kbk", withLe(two, header, 0x7fffffffu, 4));

    // Altered contents, sealed by the target itself.
    const QByteArray manifest = entry("manifest.json", "{\"format\":1,\"files\":[]}");
    const QByteArray db = readFile(QDir(tiny).filePath(DatabaseHelper::fileName()));
    writeSeed(out, "content_no_manifest.bin", entry("korvena.db", db));
    writeSeed(out, "content_only_manifest.bin", manifest);
    writeSeed(out, "content_path_name.bin", manifest + entry("../korvena.db", db));
    writeSeed(out, "content_twice.bin", manifest + entry("korvena.db", db) + entry("korvena.db", db));
    // The entry's prefix is 20 bytes, so keeping 300 bytes leaves only the first 280 bytes of the
    // database.
    writeSeed(out, "content_cut_entry.bin", manifest + entry("korvena.db", db).left(300));
    writeSeed(out, "content_manifest_array.bin", entry("manifest.json", "[1,2]") + entry("korvena.db", db));
    writeSeed(out, "content_not_a_database.bin", manifest + entry("korvena.db", QByteArray(1024, 'k')));
    writeSeed(out, "content_empty_database.bin", manifest + entry("korvena.db", {}));
    // Byte 600 lies in the database's second 512-byte page.
    writeSeed(out, "content_damaged_database.bin", manifest + entry("korvena.db", flipped(db, 600)));
    return 0;
}
