#include "core/backup/backup_service.h"

#include "core/backup/file_sync.h"
#include "core/backup/page_stream.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/services/local_auth_backend.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace korvena::backup {

namespace {

using Json = nlohmann::ordered_json;

constexpr char kManifestName[] = "manifest.json";
constexpr int kPagesPerStep = 256;

Result refused(QString error)
{
    return Result { Status::Refused, std::move(error), {}, {} };
}

Result failed(QString error)
{
    return Result { Status::Failed, std::move(error), {}, {} };
}

void report(const Progress &progress, double value)
{
    if (progress)
        progress(std::clamp(value, 0.0, 1.0));
}

struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, SqliteCloser>;

QString sqliteError(sqlite3 *db, int rc)
{
    return QStringLiteral("%1 (kod %2)")
        .arg(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)))
        .arg(rc);
}

Db openDb(const QString &path, int flags, int *rc)
{
    sqlite3 *handle = nullptr;
    *rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(handle);
    if (db)
        sqlite3_extended_result_codes(db.get(), 1);
    return db;
}

// A finished snapshot file, opened without journal or locks: nothing else writes it.
Db openSnapshot(const QString &path, int *rc)
{
    const QString uri
        = QStringLiteral("file:%1?immutable=1")
              .arg(QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")));
    return openDb(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, rc);
}

bool hasTable(sqlite3 *db, const char *table)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(
            db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &stmt, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

std::optional<qint64> scalar(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::optional<qint64> value;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// SQLite reads the databases through a memory map this large: the pages come from the page cache
// without a copy per page.
constexpr char kMapPragma[] = "PRAGMA mmap_size=1073741824";
// Bytes 18 and 19 of a database file: 1 for a rollback journal, 2 for WAL.
constexpr qsizetype kJournalVersionOffset = 18;

// One database copied by SQLite's online backup inside one read transaction of the source, so writers
// of the live file (WAL) go on and the copy is the state at its start. The pages go from the backup
// straight on to the cipher in blocks (see PageStream): no working file, no plain copy on the disk.
struct Snapshot {
    QString name;
    Db source;
    std::unique_ptr<PageStream> stream;
    Db copy;
    sqlite3_backup *backup = nullptr;
    qint64 size = 0;
    qint64 pageSize = 0;
    Snapshot() = default;
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;
    ~Snapshot()
    {
        if (backup)
            sqlite3_backup_finish(backup);
        copy.reset();
        if (source)
            sqlite3_exec(source.get(), "COMMIT", nullptr, nullptr, nullptr);
    }
};

// Opens `source` in a read transaction (`inTransaction` reads it at that moment) and readies its copy.
// `asCopied`: the copy's blocks go on while the backup runs (see PageStream).
QString openSnapshot(const QString &source, Snapshot *snapshot, bool asCopied,
    const std::function<QString(sqlite3 *)> &inTransaction = {})
{
    const QString name = QFileInfo(source).fileName();
    snapshot->name = name;
    int rc = SQLITE_OK;
    snapshot->source = openDb(source, SQLITE_OPEN_READWRITE, &rc);
    sqlite3 *src = snapshot->source.get();
    if (rc != SQLITE_OK)
        return QStringLiteral("nie można otworzyć %1: %2").arg(name, sqliteError(src, rc));
    sqlite3_busy_timeout(src, 5000);
    sqlite3_exec(src, kMapPragma, nullptr, nullptr, nullptr);
    if ((rc = sqlite3_exec(src, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr))
        != SQLITE_OK) {
        snapshot->source.reset();
        return QStringLiteral("nie można odczytać %1: %2").arg(name, sqliteError(src, rc));
    }
    if (inTransaction)
        if (QString error = inTransaction(src); !error.isEmpty())
            return error;
    snapshot->pageSize = scalar(src, "PRAGMA page_size").value_or(0);
    snapshot->size = scalar(src, "PRAGMA page_count").value_or(0) * snapshot->pageSize;
    snapshot->stream = std::make_unique<PageStream>(snapshot->size, int(snapshot->pageSize), asCopied);

    sqlite3 *dst = nullptr;
    rc = sqlite3_open_v2(snapshot->stream->fileName().constData(), &dst,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, PageStream::vfsName());
    snapshot->copy.reset(dst);
    if (rc != SQLITE_OK)
        return QStringLiteral("nie można utworzyć kopii roboczej: %1").arg(sqliteError(dst, rc));
    // No journal for a copy nobody else sees, and a small cache: the pages go on to the stream at once.
    sqlite3_exec(dst, "PRAGMA journal_mode=OFF; PRAGMA cache_size=-64", nullptr, nullptr, nullptr);
    snapshot->backup = sqlite3_backup_init(dst, "main", src, "main");
    if (!snapshot->backup)
        return QStringLiteral("kopia bazy %1 nie ruszyła: %2")
            .arg(name, sqliteError(dst, sqlite3_errcode(dst)));
    return {};
}

// Runs the page copies of every snapshot on a thread of its own, while the passphrase's key is derived
// and the cipher takes the pages already copied.
class SnapshotCopier {
public:
    explicit SnapshotCopier(std::vector<Snapshot> &snapshots)
        : _snapshots(snapshots)
    {
        _thread = std::thread([this] { run(); });
    }
    ~SnapshotCopier()
    {
        _cancelled = true;
        for (Snapshot &snapshot : _snapshots)
            snapshot.stream->cancel();
        if (_thread.joinable())
            _thread.join();
    }

    // Waits for the whole copy; empty when every snapshot was copied whole.
    QString finish()
    {
        if (_thread.joinable())
            _thread.join();
        return _error;
    }

private:
    void run()
    {
        for (Snapshot &snapshot : _snapshots) {
            int rc = SQLITE_OK;
            do {
                rc = sqlite3_backup_step(snapshot.backup, kPagesPerStep);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(20);
            } while (!_cancelled && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED));
            const int finishRc = sqlite3_backup_finish(snapshot.backup);
            snapshot.backup = nullptr;
            const bool copied = !_cancelled && rc == SQLITE_DONE && finishRc == SQLITE_OK;
            snapshot.stream->finishWriting(copied);
            if (_cancelled)
                return;
            if (!copied || snapshot.stream->failed()) {
                _error = QStringLiteral("kopia bazy %1 nie powiodła się: %2")
                             .arg(snapshot.name,
                                 sqliteError(snapshot.copy.get(), rc == SQLITE_DONE ? finishRc : rc));
                // The snapshots after this one will not be copied: their readers must not wait.
                for (Snapshot &other : _snapshots)
                    other.stream->cancel();
                return;
            }
        }
    }

    std::vector<Snapshot> &_snapshots;
    std::atomic<bool> _cancelled = false;
    QString _error;
    std::thread _thread;
};

// What a database file holds for the summary.
void summarize(sqlite3 *db, Summary *summary)
{
    if (!hasTable(db, "patients"))
        return;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*), max(created_at) FROM patients", -1, &stmt, nullptr)
        != SQLITE_OK)
        return;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        summary->diagnoses = int(sqlite3_column_int64(stmt, 0));
        if (const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)))
            summary->newest = QString::fromUtf8(text);
    }
    sqlite3_finalize(stmt);
}

// Runs SQLite's full integrity check; empty when sound, else what it found.
QString integrityProblems(const QString &path)
{
    int rc = SQLITE_OK;
    Db db = openSnapshot(path, &rc);
    if (rc != SQLITE_OK)
        return sqliteError(db.get(), rc);
    sqlite3_exec(db.get(), kMapPragma, nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return sqliteError(db.get(), rc);
    QStringList found;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (line != QLatin1String("ok"))
            found << line;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        found << sqliteError(db.get(), rc);
    return found.join(QStringLiteral("; "));
}

QByteArray entryHeader(const QString &name, quint64 size)
{
    const QByteArray utf8 = name.toUtf8();
    QByteArray out;
    out.append(char(utf8.size() & 0xff)).append(char((utf8.size() >> 8) & 0xff)).append(utf8);
    for (int i = 0; i < 8; ++i)
        out.append(char((size >> (8 * i)) & 0xff));
    return out;
}

// The plain content of a backup: entries "u16 name length | name | u64 size | bytes", the manifest first.
// A file the manifest gives a "head" holds its bytes from that offset on, then its first "head" bytes.
// Files land in `folder`; only the names a backup may carry are accepted.
class PayloadReader {
public:
    // `durable`: each file is on the disk before the next begins (a restore swaps them in after).
    PayloadReader(QString folder, bool durable)
        : _folder(std::move(folder))
        , _durable(durable)
    {
    }

    // `data` must stay as it is until the next feed() or finish(): its bytes are written to the file on
    // a second thread while the caller decrypts the next chunk.
    bool feed(QByteArrayView data)
    {
        if (!writeDone())
            return fail(QStringLiteral("nie można zapisać %1: %2").arg(_name, _file->errorString()));
        while (!data.isEmpty()) {
            if (_remaining == 0 && !_inEntry) {
                const qsizetype take = std::min<qsizetype>(data.size(), headerNeeded() - _head.size());
                _head.append(data.first(take));
                data = data.sliced(take);
                if (_head.size() == headerNeeded() && !startEntry())
                    return false;
                continue;
            }
            qsizetype take = qsizetype(std::min<quint64>(quint64(data.size()), _remaining));
            if (_beforeHead > 0)
                take = qsizetype(std::min<quint64>(quint64(take), _beforeHead));
            if (!writeEntry(data.first(take)))
                return false;
            data = data.sliced(take);
            _remaining -= quint64(take);
            _position += quint64(take);
            // The rest was written after the head: the head goes to the start of the file.
            if (_beforeHead > 0 && (_beforeHead -= quint64(take)) == 0)
                _position = 0;
            if (_remaining == 0 && !endEntry())
                return false;
        }
        return true;
    }

    bool finish()
    {
        if (!writeDone())
            return fail(QStringLiteral("nie można zapisać %1: %2").arg(_name, _file->errorString()));
        if (_inEntry || !_head.isEmpty())
            return fail(QStringLiteral("kopia kończy się w środku pliku %1").arg(_name));
        if (!_manifest)
            return fail(QStringLiteral("kopia nie ma spisu zawartości"));
        if (!_received.contains(DatabaseHelper::fileName()))
            return fail(QStringLiteral("kopia nie zawiera bazy diagnoz"));
        return true;
    }

    QString error() const { return _error; }
    QStringList files() const { return _received; }
    const std::optional<Json> &manifest() const { return _manifest; }

private:
    qsizetype headerNeeded() const
    {
        if (_head.size() < 2)
            return 2;
        const int nameLength
            = static_cast<unsigned char>(_head[0]) | (static_cast<unsigned char>(_head[1]) << 8);
        return 2 + nameLength + 8;
    }

    bool fail(QString error)
    {
        writeDone();
        _error = std::move(error);
        _file.reset();
        return false;
    }

    bool writeDone() { return !_writing.valid() || _writing.get(); }

    bool startEntry()
    {
        const int nameLength
            = static_cast<unsigned char>(_head[0]) | (static_cast<unsigned char>(_head[1]) << 8);
        _name = QString::fromUtf8(_head.mid(2, nameLength));
        _remaining = 0;
        for (int i = 0; i < 8; ++i)
            _remaining |= quint64(static_cast<unsigned char>(_head[2 + nameLength + i])) << (8 * i);
        _head.clear();
        const bool isManifest = _name == QLatin1String(kManifestName);
        if (!_manifest && !isManifest)
            return fail(QStringLiteral("kopia nie zaczyna się od spisu zawartości"));
        if ((_manifest && isManifest) || _received.contains(_name)
            || (!isManifest && !databaseNames().contains(_name)))
            return fail(QStringLiteral("kopia zawiera nieoczekiwany plik „%1”").arg(_name));
        _inEntry = true;
        if (isManifest) {
            if (_remaining > 1024 * 1024)
                return fail(QStringLiteral("spis zawartości kopii jest uszkodzony"));
            _manifestText.clear();
        } else {
            if (!placeHead())
                return false;
            _file = std::make_unique<QFile>(QDir(_folder).filePath(_name));
            if (!_file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return fail(QStringLiteral("nie można zapisać %1: %2").arg(_name, _file->errorString()));
            _file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        return _remaining > 0 || endEntry();
    }

    // Where the entry's bytes go: files of the current format carry their first bytes (page 1, final
    // only once the copy ended) after the rest; the manifest says how many.
    bool placeHead()
    {
        _position = 0;
        _beforeHead = 0;
        quint64 head = 0;
        const auto files = _manifest->find("files");
        if (files == _manifest->end() || !files->is_array())
            return true;
        for (const Json &file : *files) {
            if (!file.is_object() || file.value("name", Json()) != _name.toStdString()
                || !file.contains("head"))
                continue;
            const Json &bytes = file["head"];
            const Json &size = file.value("size", Json());
            if (!bytes.is_number_unsigned() || bytes.get<quint64>() > _remaining || !size.is_number_unsigned()
                || size.get<quint64>() != _remaining)
                return fail(QStringLiteral("spis zawartości kopii jest uszkodzony"));
            head = bytes.get<quint64>();
        }
        if (head > 0 && head < _remaining) {
            _position = head;
            _beforeHead = _remaining - head;
        }
        return true;
    }

    bool writeEntry(QByteArrayView bytes)
    {
        if (!_file) {
            _manifestText.append(bytes);
            return true;
        }
        if (!writeDone())
            return fail(QStringLiteral("nie można zapisać %1: %2").arg(_name, _file->errorString()));
        _writing = std::async(std::launch::async, [file = _file.get(), bytes, at = qint64(_position)] {
            return (file->pos() == at || file->seek(at))
                && file->write(bytes.data(), bytes.size()) == bytes.size();
        });
        return true;
    }

    bool endEntry()
    {
        _inEntry = false;
        if (!_file) {
            try {
                _manifest = Json::parse(
                    _manifestText.constData(), _manifestText.constData() + _manifestText.size());
            } catch (...) {
                return fail(QStringLiteral("spis zawartości kopii jest uszkodzony"));
            }
            if (!_manifest->is_object())
                return fail(QStringLiteral("spis zawartości kopii jest uszkodzony"));
            return true;
        }
        const bool written = writeDone() && _file->flush();
        if (!written) {
            _file.reset();
            return fail(QStringLiteral("nie można zapisać %1 na dysk").arg(_name));
        }
        // The bytes go on to the disk while the next file is written and the files are checked.
        if (_durable)
            _syncs.push_back(std::async(std::launch::async,
                [file = std::shared_ptr<QFile>(std::move(_file)), name = _name]() -> QString {
#ifdef Q_OS_UNIX
                    if (::fsync(file->handle()) != 0)
                        return QStringLiteral("nie można zapisać %1 na dysk").arg(name);
#endif
                    return {};
                }));
        _file.reset();
        _received << _name;
        return true;
    }

public:
    // Waits until every file written is on the disk (durable readers only); empty when they all are.
    QString synced()
    {
        QString error;
        for (std::future<QString> &sync : _syncs)
            if (QString problem = sync.get(); error.isEmpty())
                error = problem;
        _syncs.clear();
        return error;
    }

private:
    QString _folder;
    bool _durable = true;
    QByteArray _head;
    QByteArray _manifestText;
    QString _name;
    quint64 _remaining = 0;
    // Of the entry being written: where its next bytes go, and how many come before its head.
    quint64 _position = 0;
    quint64 _beforeHead = 0;
    bool _inEntry = false;
    std::unique_ptr<QFile> _file;
    std::future<bool> _writing;
    std::vector<std::future<QString>> _syncs;
    std::optional<Json> _manifest;
    QStringList _received;
    QString _error;
};

// Decrypts the whole of `path` into `folder` and checks every database in it.
Result unpackAndCheck(const QString &path, QByteArrayView passphrase, const QString &folder, bool durable,
    const Progress &progress)
{
    EncryptedReader reader;
    if (!reader.open(path, passphrase)) {
        if (reader.failure() == EncryptedReader::Failure::Unreadable && !QFileInfo::exists(path))
            return refused(reader.error());
        return refused(reader.error());
    }
    // Two buffers: one is decrypted into while the other is still being written. They outlive the
    // payload reader, which waits for its last write when it goes.
    std::array<QByteArray, 2> chunks;
    PayloadReader payload(folder, durable);
    for (std::size_t next = 0; reader.next(&chunks[next]); next ^= 1) {
        if (!payload.feed(chunks[next]))
            return refused(payload.error());
        if (reader.fileSize() > 0)
            report(progress, 0.9 * double(reader.position()) / double(reader.fileSize()));
    }
    if (!reader.atEnd())
        return refused(reader.error());
    if (!payload.finish())
        return refused(payload.error());

    Result result;
    result.summary.files = payload.files();
    for (const QString &name : result.summary.files) {
        const QString problems = integrityProblems(QDir(folder).filePath(name));
        if (!problems.isEmpty())
            return refused(
                QStringLiteral("baza %1 w kopii nie przechodzi kontroli spójności: %2").arg(name, problems));
    }
    if (QString error = payload.synced(); !error.isEmpty())
        return refused(error);
    int rc = SQLITE_OK;
    Db records = openSnapshot(QDir(folder).filePath(DatabaseHelper::fileName()), &rc);
    if (rc == SQLITE_OK)
        summarize(records.get(), &result.summary);
    report(progress, 1.0);
    return result;
}

QString journalPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(journalFileName());
}

// Every file of the data folder that belongs to one set: the databases with SQLite's files beside them,
// the key file of earlier versions and the remembered sign-in. A restored set brings its databases only.
QStringList setFileNames()
{
    QStringList names;
    for (const QString &db : databaseNames())
        for (const char *suffix : { "", "-wal", "-shm", "-journal" })
            names << db + QLatin1String(suffix);
    names << EncryptionHelper::keyFileName() << LocalAuthBackend::sessionFileName()
          << QStringLiteral("firebase-session");
    return names;
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

QString writeJournal(const QString &dataDir, const Json &journal)
{
    const QString path = journalPath(dataDir);
    const QString temp = path + QStringLiteral(".tmp");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("nie można zapisać %1: %2").arg(journalFileName(), file.errorString());
    const std::string text = journal.dump(2);
    bool ok = file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.flush();
#ifdef Q_OS_UNIX
    ok = ok && ::fsync(file.handle()) == 0;
#endif
    file.close();
    if (!ok || !renameFile(temp, path)) {
        QFile::remove(temp);
        return QStringLiteral("nie można zapisać %1").arg(journalFileName());
    }
    syncPath(dataDir);
    return {};
}

QString asideFolderName(const QString &dataDir)
{
    const QString base = QStringLiteral("przed-przywroceniem-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(QDir(dataDir).filePath(name)); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

// How long a start waits for a backup or restore of another program to end before it gives up.
constexpr int kLockWaitMs = 30000;

Result busy(const QString &dataDir)
{
    return refused(
        QStringLiteral("w folderze danych %1 trwa właśnie tworzenie kopii zapasowej albo "
                       "przywracanie (w tym lub innym programie); spróbuj ponownie, gdy się skończy")
            .arg(QDir::toNativeSeparators(dataDir)));
}

// What a backup or restore killed half-way left behind: the working folders of earlier versions'
// backups (plain copies of the databases) and a staged restore that was never recorded. Only with
// the folder's lock held, so nothing still being written is touched.
void removeLeftovers(const QDir &data)
{
    for (const QString &name :
        data.entryList({ QStringLiteral(".kopia-*") }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(data.filePath(name)).removeRecursively();
}

QString finishPendingRestore(const QString &dataDir);

// Those of `names` that are in `data`.
QStringList existing(const QDir &data, const QStringList &names)
{
    QStringList found;
    for (const QString &name : names)
        if (QFileInfo::exists(data.filePath(name)))
            found << name;
    return found;
}

// Takes the snapshots of `present` and writes them to `outPath`; the caller holds the folder's lock.
Result writeBackup(const QDir &data, const QStringList &present, const QString &outPath,
    QByteArrayView passphrase, const KdfLimits &limits, const Progress &progress, bool asCopied,
    bool *outOfOrder)
{
    *outOfOrder = false;
    Summary summary;
    std::vector<Snapshot> snapshots(std::size_t(present.size()));
    bool legacyKey = false;
    // The records' summary and whether they carry key slots, read in the snapshot's own transaction.
    const auto readRecords = [&](sqlite3 *records) {
        summarize(records, &summary);
        const bool hasSlots = hasTable(records, "key_slots")
            && scalar(records, "SELECT count(*) FROM key_slots").value_or(0) > 0;
        legacyKey = !hasSlots && QFileInfo::exists(data.filePath(EncryptionHelper::keyFileName()));
        return QString();
    };
    for (int i = 0; i < present.size(); ++i) {
        const QString error = openSnapshot(data.filePath(present[i]), &snapshots[std::size_t(i)], asCopied,
            present[i] == DatabaseHelper::fileName() ? std::function<QString(sqlite3 *)>(readRecords)
                                                     : std::function<QString(sqlite3 *)>());
        if (!error.isEmpty())
            return failed(error);
        // A backup never carries a key in the clear, and without the key these records cannot be read.
        if (legacyKey)
            return refused(QStringLiteral(
                "kopia nie została utworzona: diagnozy w tym folderze otwiera klucz zapisany jawnie w pliku "
                "%1. "
                "Kopia nigdy nie zawiera klucza w jawnej postaci, a bez niego odtworzonych diagnoz nie "
                "dałoby "
                "się odczytać. Zaloguj się w programie, aby klucz został zabezpieczony hasłem terapeuty, "
                "i utwórz kopię ponownie.")
                               .arg(EncryptionHelper::keyFileName()));
    }

    Json manifest = Json::object();
    manifest["format"] = kFormatVersion;
    manifest["created_at"] = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    manifest["diagnoses"] = summary.diagnoses;
    manifest["newest"] = summary.newest.toStdString();
    manifest["files"] = Json::array();
    qint64 totalBytes = 0;
    for (const Snapshot &snapshot : snapshots) {
        // "head": that many first bytes come after the rest (page 1 is final only when the copy ends).
        manifest["files"].push_back({ { "name", snapshot.name.toStdString() }, { "size", snapshot.size },
            { "head", snapshot.stream->headBytes() } });
        totalBytes += snapshot.size;
    }
    const std::string manifestText = manifest.dump(2);

    // The pages are copied while the passphrase's key is derived and while the cipher works.
    SnapshotCopier copier(snapshots);
    EncryptedWriter writer;
    if (QString error = writer.begin(outPath, passphrase, limits); !error.isEmpty())
        return failed(error);
    QString error = writer.write(entryHeader(QString::fromLatin1(kManifestName), manifestText.size()));
    if (error.isEmpty())
        error = writer.write(QByteArrayView(manifestText.data(), qsizetype(manifestText.size())));
    qint64 written = 0;
    for (Snapshot &snapshot : snapshots) {
        if (error.isEmpty())
            error = writer.write(entryHeader(snapshot.name, quint64(snapshot.size)));
        // Blocks as long as the chunks then go to the cipher as they are.
        static_assert(PageStream::kBlockBytes == qsizetype(kChunkSize));
        if (error.isEmpty())
            error = writer.flush();
        QByteArrayView block;
        while (error.isEmpty() && snapshot.stream->next(&block)) {
            error = writer.write(block);
            written += block.size();
            if (totalBytes > 0)
                report(progress, 0.1 + 0.9 * double(written) / double(totalBytes));
        }
        if (!error.isEmpty() || snapshot.stream->failed())
            break;
        // Stored as a single file in rollback mode, as a finished snapshot file would be: a restored
        // file never asks for a -wal it does not have.
        QByteArray head = snapshot.stream->head();
        if (head.size() > kJournalVersionOffset + 1)
            head[kJournalVersionOffset] = head[kJournalVersionOffset + 1] = 1;
        error = writer.write(head);
    }
    if (!error.isEmpty())
        for (Snapshot &snapshot : snapshots)
            snapshot.stream->cancel(); // the copier may wait for the blocks nobody will take now
    if (QString copied = copier.finish(); error.isEmpty())
        error = copied;
    *outOfOrder = std::any_of(snapshots.begin(), snapshots.end(),
        [](const Snapshot &snapshot) { return snapshot.stream->outOfOrder(); });
    if (error.isEmpty())
        error = writer.finish();
    if (!error.isEmpty())
        return failed(error);
    report(progress, 1.0);
    Result result;
    summary.files = present;
    result.summary = summary;
    return result;
}

} // namespace

QStringList databaseNames()
{
    return { DatabaseHelper::fileName(), LocalAuthBackend::accountsFileName() };
}

QString stagingFolderName()
{
    return QStringLiteral("restore-staging");
}

QString journalFileName()
{
    return QStringLiteral("restore-journal.json");
}

Result createBackup(const QString &dataDir, const QString &outPath, QByteArrayView passphrase,
    const KdfLimits &limits, const Progress &progress)
{
    // The local file then holds only this computer's drafts: a copy of it would look whole and not be.
    if (DatabaseHelper::instance().usesServer())
        return refused(QStringLiteral("diagnozy są na serwerze bazy danych %1; ich kopię zapasową robi "
                                      "serwer (np. pg_dump), a kopia tego komputera miałaby tylko szkice")
                           .arg(DatabaseHelper::instance().serverDescription()));
    if (passphrase.isEmpty())
        return refused(QStringLiteral("hasło kopii nie może być puste"));
    const QDir data(dataDir);
    if (!QFileInfo::exists(data.filePath(DatabaseHelper::fileName())))
        return refused(QStringLiteral("w folderze danych %1 nie ma bazy diagnoz")
                           .arg(QDir::toNativeSeparators(dataDir)));
    const QFileInfo out(outPath);
    if (out.isDir())
        return refused(QStringLiteral("%1 jest folderem").arg(QDir::toNativeSeparators(outPath)));
    if (out.absoluteFilePath().startsWith(QFileInfo(dataDir).absoluteFilePath() + QLatin1Char('/'))
        && databaseNames().contains(out.fileName()))
        return refused(QStringLiteral("kopia nie może zastąpić bazy danych"));
    FolderLock lock(dataDir);
    if (!lock.tryLock())
        return busy(dataDir);
    if (QString pending = finishPendingRestore(dataDir); !pending.isEmpty())
        return failed(pending);

    const QStringList present = existing(data, databaseNames());
    bool outOfOrder = false;
    Result result = writeBackup(data, present, outPath, passphrase, limits, progress, true, &outOfOrder);
    // SQLite wrote the copy in an order the cipher could not follow: again, the pages all kept until
    // the copy ends.
    if (outOfOrder)
        result = writeBackup(data, present, outPath, passphrase, limits, progress, false, &outOfOrder);
    return result;
}

Result verifyBackup(const QString &path, QByteArrayView passphrase, const Progress &progress)
{
    QTemporaryDir work; // owner-only, removed with everything in it
    if (!work.isValid())
        return failed(QStringLiteral("nie można utworzyć folderu tymczasowego"));
    return unpackAndCheck(path, passphrase, work.path(), false, progress);
}

bool restorePending(const QString &dataDir)
{
    return QFileInfo::exists(journalPath(dataDir));
}

bool discardPreparedRestore(const QString &dataDir)
{
    FolderLock lock(dataDir);
    if (!lock.tryLock())
        return false;
    const QDir data(dataDir);
    const QDir staging(data.filePath(stagingFolderName()));
    QFile file(journalPath(dataDir));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    file.close();
    const Json journal = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (!journal.is_object() || !journal["restored"].is_array())
        return false;
    for (const Json &name : journal["restored"])
        if (!name.is_string()
            || !QFileInfo::exists(staging.filePath(QString::fromStdString(name.get<std::string>()))))
            return false;
    if (!QFile::remove(journalPath(dataDir)))
        return false;
    syncPath(dataDir);
    QDir(staging).removeRecursively();
    return true;
}

Result prepareRestore(const QString &path, const QString &dataDir, QByteArrayView passphrase, bool replace,
    const Progress &progress)
{
    if (DatabaseHelper::instance().usesServer())
        return refused(QStringLiteral("diagnozy są na serwerze bazy danych %1; kopia odtworzona na tym "
                                      "komputerze nie zmieniłaby ich (odtwórz bazę na serwerze)")
                           .arg(DatabaseHelper::instance().serverDescription()));
    if (!QFileInfo(path).isFile())
        return refused(QStringLiteral("nie można odczytać pliku %1").arg(QDir::toNativeSeparators(path)));
    const QDir data(dataDir);
    FolderLock lock(dataDir);
    if (data.exists() && !lock.tryLock())
        return busy(dataDir);
    if (QString pending = finishPendingRestore(dataDir); !pending.isEmpty())
        return failed(pending);
    const QStringList present = existing(data, setFileNames());
    const bool hasDatabase = std::any_of(
        present.begin(), present.end(), [](const QString &name) { return databaseNames().contains(name); });
    if (hasDatabase && !replace)
        return refused(QStringLiteral("folder danych %1 zawiera już bazy danych; aby je zastąpić (zostaną "
                                      "odłożone do folderu z datą), użyj --replace")
                           .arg(QDir::toNativeSeparators(dataDir)));
    for (const QString &name : databaseNames())
        if (databaseOpenElsewhere(data.filePath(name)))
            return refused(
                QStringLiteral("baza %1 jest otwarta w innym programie (działa Korvena?); zamknij go "
                               "i spróbuj ponownie")
                    .arg(name));

    if (!data.exists()) {
        if (!QDir().mkpath(dataDir))
            return failed(QStringLiteral("nie można utworzyć folderu danych %1")
                              .arg(QDir::toNativeSeparators(dataDir)));
        QFile::setPermissions(
            dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (!lock.tryLock())
        return busy(dataDir);
    const QString staging = data.filePath(stagingFolderName());
    if (!data.mkdir(stagingFolderName()))
        return failed(QStringLiteral("nie można utworzyć folderu %1").arg(QDir::toNativeSeparators(staging)));
    QFile::setPermissions(staging, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    Result result = unpackAndCheck(path, passphrase, staging, true, progress);
    if (!result.ok()) {
        QDir(staging).removeRecursively();
        return result;
    }
    syncPath(staging);

    Json journal = Json::object();
    journal["staging"] = stagingFolderName().toStdString();
    if (!present.isEmpty())
        result.setAside = asideFolderName(dataDir);
    journal["aside"] = result.setAside.toStdString();
    journal["restored"] = Json::array();
    for (const QString &name : result.summary.files)
        journal["restored"].push_back(name.toStdString());
    if (QString error = writeJournal(dataDir, journal); !error.isEmpty()) {
        QDir(staging).removeRecursively();
        return failed(error);
    }
    if (!result.setAside.isEmpty())
        result.setAside = data.filePath(result.setAside);
    return result;
}

Result restoreBackup(const QString &path, const QString &dataDir, QByteArrayView passphrase, bool replace,
    const Progress &progress)
{
    Result result = prepareRestore(path, dataDir, passphrase, replace, progress);
    if (!result.ok())
        return result;
    if (QString error = completePendingRestore(dataDir); !error.isEmpty())
        return failed(error);
    return result;
}

QString completePendingRestore(const QString &dataDir)
{
    if (!QFileInfo(dataDir).isDir())
        return {};
    FolderLock lock(dataDir);
    if (!lock.lock(kLockWaitMs))
        return busy(dataDir).error;
    return finishPendingRestore(dataDir);
}

namespace {

QString finishPendingRestore(const QString &dataDir)
{
    const QDir data(dataDir);
    removeLeftovers(data);
    const QString journalFile = journalPath(dataDir);
    QFile::remove(journalFile + QStringLiteral(".tmp"));
    if (!QFileInfo::exists(journalFile)) {
        // Staged but never recorded: the old set was not touched.
        if (QFileInfo::exists(data.filePath(stagingFolderName())))
            QDir(data.filePath(stagingFolderName())).removeRecursively();
        return {};
    }

    QFile file(journalFile);
    Json journal;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll();
        journal = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    }
    const QString broken = QStringLiteral("przerwane przywracanie kopii nie może zostać dokończone: plik %1 "
                                          "jest uszkodzony; nic nie zostało zmienione")
                               .arg(QDir::toNativeSeparators(journalFile));
    if (!journal.is_object() || !journal["staging"].is_string() || !journal["aside"].is_string()
        || !journal["restored"].is_array())
        return broken;
    const QString staging = QString::fromStdString(journal["staging"].get<std::string>());
    const QString aside = QString::fromStdString(journal["aside"].get<std::string>());
    QStringList restored;
    for (const Json &name : journal["restored"]) {
        if (!name.is_string())
            return broken;
        restored << QString::fromStdString(name.get<std::string>());
    }
    if (staging != stagingFolderName() || (!aside.isEmpty() && !isPlainName(aside))
        || std::any_of(restored.begin(), restored.end(),
            [](const QString &name) { return !databaseNames().contains(name); }))
        return broken;
    const QDir stagingDir(data.filePath(staging));

    // Every file of the old set leaves before the first restored one arrives: a -wal of the old
    // database must never meet the new one. A restored file still in staging means its name in the
    // data folder is old; one already moved is new and stays.
    for (const QString &name : setFileNames()) {
        if (restored.contains(name) && !QFileInfo::exists(stagingDir.filePath(name)))
            continue;
        const QString current = data.filePath(name);
        if (!QFileInfo::exists(current))
            continue;
        if (aside.isEmpty())
            return broken;
        if (!data.exists(aside) && !data.mkdir(aside))
            return QStringLiteral("nie można utworzyć folderu %1")
                .arg(QDir::toNativeSeparators(data.filePath(aside)));
        // Never over a file already set aside: that one is the old set's.
        QString target = QDir(data.filePath(aside)).filePath(name);
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = QDir(data.filePath(aside)).filePath(QStringLiteral("%1.%2").arg(name).arg(n));
        if (!renameFile(current, target))
            return QStringLiteral("nie można odłożyć %1 do %2").arg(name, aside);
    }
    if (!aside.isEmpty() && data.exists(aside))
        syncPath(data.filePath(aside));
    syncPath(dataDir);
    for (const QString &name : restored) {
        if (QFileInfo::exists(stagingDir.filePath(name))
            && !renameFile(stagingDir.filePath(name), data.filePath(name)))
            return QStringLiteral("nie można przenieść przywróconej bazy %1 na miejsce").arg(name);
    }
    syncPath(dataDir);
    if (!QFile::remove(journalFile))
        return QStringLiteral("nie można usunąć %1").arg(QDir::toNativeSeparators(journalFile));
    syncPath(dataDir);
    QDir(stagingDir).removeRecursively();
    return {};
}

} // namespace

} // namespace korvena::backup
