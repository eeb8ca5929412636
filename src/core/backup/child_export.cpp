/*
 * Gathers a child's saved diagnoses and packs the chosen ones into a zip archive. childDiagnoses
 * reads every diagnosis row, through the database helper when a server is used or straight from
 * the local SQLite file otherwise, and groups rows whose names match. exportDiagnoses loads each
 * chosen id and renders its JSON record and two PDFs into a folder per diagnosis, all in memory,
 * and adds a readme note listing the folders. The archive is written to a hidden temporary file
 * beside the target, synced and renamed, so the target appears only when complete.
 */
#include "core/backup/child_export.h"

#include "core/backup/file_sync.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/diagnostic_engine/diagnostic_engine.h"
#include "core/reports/diagnostic_pdf_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>
#include <zip.h>

#include <deque>
#include <memory>

namespace korvena::backup {

namespace {

using Json = nlohmann::ordered_json;

constexpr char kHypothesesKey[] = "diagnosticHypotheses";
constexpr char kReportName[] = "raport_diagnostyczny.pdf";
constexpr char kCardName[] = "karta_diagnostyczna.pdf";
constexpr char kRecordName[] = "rekord.json";

// Names match once surrounding spaces are trimmed and case is folded, so " Ala " and "ala" count
// as one child.
QString sameChildKey(const QString &name)
{
    return name.trimmed().toLower();
}

// Lists one line per row in the order given, using the same folder names the archive entries get,
// so the note matches the archive's layout.
QString noteText(const QList<ExportCandidate> &rows)
{
    QString text = QStringLiteral(
        "Dane dziecka zapisane w programie Korvena\n"
        "==========================================\n\n"
        "Każdy folder to jedna zapisana diagnoza (data zapisu i numer w bazie w nazwie folderu).\n"
        "W każdym folderze:\n"
        "  %1 - raport diagnostyczny dla rodziców i specjalistów (PDF),\n"
        "  %2 - karta diagnostyczna do wydruku (PDF),\n"
        "  %3 - wszystkie zapisane dane diagnozy w formacie JSON (UTF-8), czytelne dla człowieka\n"
        "           i możliwe do przeniesienia do innego programu.\n\n"
        "Diagnozy w tym pliku:\n")
                       .arg(QLatin1String(kReportName), QLatin1String(kCardName), QLatin1String(kRecordName));
    for (const ExportCandidate &row : rows)
        text += QStringLiteral("  %1/ - %2, zapisana %3\n")
                    .arg(exportFolderName(row), row.name, row.createdAt);
    text += QStringLiteral(
        "\nPliki zawierają dane o zdrowiu dziecka: przechowuj je i przekazuj bezpiecznie.\n");
    return text;
}

// Releases an archive without writing it, so an early return never produces a partial zip; after a
// successful zip_close the pointer is released instead.
struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

} // namespace

QString exportNoteName()
{
    return QStringLiteral("CZYTAJ_MNIE.txt");
}

QString exportFolderName(const ExportCandidate &row)
{
    // The first ten characters of createdAt followed by the database id; the id keeps two folders
    // apart when their createdAt prefixes are equal.
    return QStringLiteral("diagnoza_%1_%2").arg(row.createdAt.left(10)).arg(row.id);
}

namespace {

// On a server the rows are read through the helper; its names come decrypted.
std::optional<QList<ExportCandidate>> serverDiagnoses(QString *error)
{
    QList<ExportCandidate> all;
    const DbResult<int> read = DatabaseHelper::instance().forEachPatientSync([&](PatientRow &row) {
        all.append({ row.id, std::move(row.name), std::move(row.createdAt) });
    });
    if (!read.ok()) {
        *error = QStringLiteral("nie można odczytać bazy diagnoz: %1").arg(read.error);
        return std::nullopt;
    }
    return all;
}

std::optional<QList<ExportCandidate>> localDiagnoses(QString *error)
{
    // Opened read-only and directly by path, so this works without the helper having opened the
    // database.
    const QString path = QDir(AppConfig::dataDirectory()).filePath(DatabaseHelper::fileName());
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("brak bazy diagnoz w %1").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    sqlite3 *handle = nullptr;
    const int rc
        = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    // Wraps the handle before checking rc because sqlite3_open_v2 may return a handle even when
    // opening fails, and that handle must still be closed on every return below.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> db(handle, &sqlite3_close_v2);
    sqlite3_stmt *stmt = nullptr;
    // Newest first, so the matching rows gathered later keep that order after the chosen one.
    if (rc != SQLITE_OK
        || sqlite3_prepare_v2(db.get(), "SELECT id, name, created_at FROM patients ORDER BY created_at DESC",
               -1, &stmt, nullptr)
            != SQLITE_OK) {
        *error = QStringLiteral("nie można odczytać bazy diagnoz: %1")
                     .arg(db ? QString::fromUtf8(sqlite3_errmsg(db.get()))
                             : QString::fromUtf8(sqlite3_errstr(rc)));
        return std::nullopt;
    }
    QList<ExportCandidate> all;
    // Under key slots the names are stored encrypted, as the records are.
    const bool encryptedNames = EncryptionHelper::usesKeySlots();
    int step = SQLITE_OK;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        all.append({ sqlite3_column_int64(stmt, 0),
            encryptedNames ? EncryptionHelper::decryptData(name) : std::move(name),
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2))) });
    }
    sqlite3_finalize(stmt);
    // Any code other than SQLITE_DONE means the loop stopped on an error, not at the end, so the
    // partial list is dropped.
    if (step != SQLITE_DONE) {
        *error = QStringLiteral("nie można odczytać bazy diagnoz: %1")
                     .arg(QString::fromUtf8(sqlite3_errmsg(db.get())));
        return std::nullopt;
    }
    return all;
}

} // namespace

// Returns the chosen row first, then every other row with the same name key in read order. An
// unknown id or a failed read sets *error and returns nothing.
std::optional<QList<ExportCandidate>> childDiagnoses(qint64 id, QString *error)
{
    std::optional<QList<ExportCandidate>> read
        = DatabaseHelper::instance().usesServer() ? serverDiagnoses(error) : localDiagnoses(error);
    if (!read)
        return std::nullopt;
    const QList<ExportCandidate> &all = *read;
    const auto chosen
        = std::find_if(all.begin(), all.end(), [id](const ExportCandidate &row) { return row.id == id; });
    if (chosen == all.end()) {
        *error = QStringLiteral("nie ma diagnozy o numerze %1").arg(id);
        return std::nullopt;
    }
    const QString key = sameChildKey(chosen->name);
    QList<ExportCandidate> rows { *chosen };
    for (const ExportCandidate &row : all)
        if (row.id != id && sameChildKey(row.name) == key)
            rows.append(row);
    return rows;
}

// Returns an empty string on success and a message otherwise. *badInput ends true for refusals (no
// ids, a folder as target, a missing parent folder, an unknown id, an unreadable record) and false
// for read, render or write failures.
QString exportDiagnoses(const QList<qint64> &ids, const QString &outPath,
    const std::function<void(double)> &progress, bool *badInput)
{
    bool ignored = false;
    // Aliasing a local lets the code below set the flag unconditionally even when the caller
    // passed null.
    bool &refused = badInput ? *badInput : ignored;
    refused = true;
    if (ids.isEmpty())
        return QStringLiteral("nie wybrano żadnej diagnozy");
    const QFileInfo out(outPath);
    if (out.isDir())
        return QStringLiteral("%1 jest folderem").arg(QDir::toNativeSeparators(outPath));
    if (!out.absoluteDir().exists())
        return QStringLiteral("folder %1 nie istnieje").arg(QDir::toNativeSeparators(out.absolutePath()));

    refused = false;
    // Everything is read and rendered before the archive exists: a failure leaves nothing behind.
    std::deque<QByteArray> contents; // libzip reads the buffers when the archive is closed
    QList<std::pair<QString, const QByteArray *>> entries;
    QList<ExportCandidate> rows;
    for (int i = 0; i < ids.size(); ++i) {
        DbResult<std::optional<PatientRow>> read = DatabaseHelper::instance().getPatientSync(ids[i]);
        if (!read.ok())
            return read.error;
        if (!read.value) {
            refused = true;
            return QStringLiteral("nie ma diagnozy o numerze %1").arg(ids[i]);
        }
        const PatientRow &row = *read.value;
        // Parsing with exceptions disabled yields a discarded value on bad input, which fails
        // is_object and becomes a refusal.
        Json record = Json::parse(row.dataJson.toStdString(), nullptr, false);
        if (!record.is_object()) {
            refused = true;
            return QStringLiteral(
                "diagnozy nr %1 (%2) nie da się odczytać: jest uszkodzona albo zaszyfrowana "
                "innym kluczem")
                .arg(row.id)
                .arg(row.name);
        }
        const ExportCandidate candidate { row.id, row.name, row.createdAt };
        rows.append(candidate);
        const QString folder = exportFolderName(candidate) + QLatin1Char('/');
        // Indented by two spaces with non-ASCII text kept as UTF-8; invalid UTF-8 bytes are
        // replaced rather than throwing.
        const std::string json = record.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        contents.emplace_back(json.data(), qsizetype(json.size()));
        entries.append({ folder + QLatin1String(kRecordName), &contents.back() });

        Json forReport = record;
        // Only the report copy gains hypotheses computed by DiagnosticEngine when the record lacks
        // them; the card and the JSON use the record as stored.
        if (!forReport.contains(kHypothesesKey)) {
            Json list = Json::array();
            for (const DiagnosticHypothesis &hypothesis : DiagnosticEngine::analyze(record))
                list.push_back(hypothesis.toJson());
            forReport[kHypothesesKey] = std::move(list);
        }
        try {
            contents.push_back(DiagnosticPdfGenerator::generateBytes(forReport));
            entries.append({ folder + QLatin1String(kReportName), &contents.back() });
            contents.push_back(DiagnosticPdfGenerator::generateCardBytes(record));
            entries.append({ folder + QLatin1String(kCardName), &contents.back() });
        } catch (const ReportError &e) {
            return QStringLiteral("Błąd generowania PDF: %1").arg(e.message());
        }
        // Reading and rendering take up to 0.9: with three ids the calls report 0.3, 0.6 and 0.9,
        // and 1.0 follows only after the rename.
        if (progress)
            progress(0.9 * (i + 1) / ids.size());
    }
    contents.push_back(noteText(rows).toUtf8());
    // Prepended so the note is the first entry in the archive, ahead of the diagnosis folders.
    entries.prepend({ exportNoteName(), &contents.back() });

    // A hidden name in the target's own folder keeps the final rename within one filesystem; the
    // random hex suffix and ZIP_EXCL keep an existing file from being reused.
    const QString temp
        = out.absoluteDir().filePath(QStringLiteral(".%1.%2.tmp")
                                         .arg(out.fileName())
                                         .arg(randombytes_uniform(0x7fffffff), 8, 16, QLatin1Char('0')));
    int zipError = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_EXCL, &zipError));
    if (!archive)
        return QStringLiteral("nie można utworzyć pliku %1").arg(QDir::toNativeSeparators(outPath));
    for (const auto &[name, bytes] : entries) {
        // The last argument 0 leaves the buffer owned by contents; a source that could not be
        // added is freed here, as the archive has not taken it.
        zip_source_t *source
            = zip_source_buffer(archive.get(), bytes->constData(), zip_uint64_t(bytes->size()), 0);
        if (!source || zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            return QStringLiteral("nie można dodać %1 do archiwum: %2")
                .arg(name, QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    // zip_close writes the file; when it fails the archive remains open, so ZipCloser discards it
    // on return and the temporary file is removed.
    if (zip_close(archive.get()) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive.get()));
        QFile::remove(temp);
        return QStringLiteral("nie można zapisać pliku %1: %2")
            .arg(QDir::toNativeSeparators(outPath), reason);
    }
    archive.release(); // zip_close freed it
    // Restricted to the owner before the rename, so the target is never visible with wider
    // permissions.
    QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!syncPath(temp) || !renameFile(temp, outPath)) {
        QFile::remove(temp);
        return QStringLiteral("nie można zapisać pliku %1").arg(QDir::toNativeSeparators(outPath));
    }
    // Syncing the folder makes the rename itself durable, not only the file's contents.
    syncPath(out.absolutePath());
    if (progress)
        progress(1.0);
    return {};
}

} // namespace korvena::backup
