// Backup figures, each beside a floor measured in the same run (median of kRuns):
//   backup of 10,000 diagnoses (online snapshot + Argon2id + secret-stream + fsync)  vs  cp of the same bytes
//   restore into an empty folder (decrypt + integrity check + swap)                  vs  cp of the same bytes
//   export of one child (report PDF + card PDF + JSON, one ZIP)                     goal: under 300 ms
// Two costs are fixed by choice and shown alone: the Argon2id derivation at the backup's limits (the
// same whatever the size) and the fsync that puts the written bytes on the disk (cp does none). The
// ratio that counts is the rest: backup or restore without them beside cp.

#include "core/backup/backup_service.h"
#include "core/backup/child_export.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/database/encryption_helper.h"
#include "core/reports/diagnostic_pdf_generator.h"
#include "core/reports/report_commands.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

using namespace korvena;

namespace {

constexpr int kRows = 10000;
// Five runs a figure: a single slow fsync or a neighbour's build must not make the median.
constexpr int kRuns = 5;
constexpr char kKey[] = "Bench-record-key-0123456789abcde";
constexpr char kPassphrase[] = "hasło kopii do pomiarów";

std::string realisticRecord(int seq)
{
    nlohmann::ordered_json j;
    j["name"] = "Dziecko " + std::to_string(seq);
    j["birthDate"] = "2017-04-12T00:00:00.000";
    j["visitType"] = "pierwsza";
    static const char *sides[] = { "P", "L", "Obie" };
    for (int i = 0; i < 70; ++i)
        j["grade" + std::to_string(i)] = std::to_string((seq + i) % 5);
    for (int i = 0; i < 20; ++i)
        j["side" + std::to_string(i)] = sides[(seq + i) % 3];
    for (int i = 0; i < 36; ++i)
        j["note" + std::to_string(i) + "Controller"]
            = "Dziecko reaguje niepokojem na dotyk, unika huśtawki; napięcie mięśniowe obniżone.";
    return j.dump();
}

// 10,000 rows of the size the program stores, in one transaction (the figure is the backup, not the seed).
void seed(const QString &dir)
{
    AppConfig::setDataDirectory(dir);
    DatabaseHelper::instance().open();
    DatabaseHelper::instance().close();
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(QDir(dir).filePath(DatabaseHelper::fileName())).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO patients (name, data_json, created_at) VALUES (?, ?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray stored
            = EncryptionHelper::encryptData(QString::fromStdString(realisticRecord(i))).toUtf8();
        const QByteArray name = QStringLiteral("Dziecko %1").arg(i).toUtf8();
        const QByteArray stamp = QStringLiteral("2026-01-01T10:%1:%2.000")
                                     .arg(i / 600 % 60, 2, 10, QLatin1Char('0'))
                                     .arg(i / 10 % 60, 2, 10, QLatin1Char('0'))
                                     .toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, stored.constData(), int(stored.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, stamp.constData(), int(stamp.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double medianMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void cp(const QString &from, const QString &to)
{
    QProcess::execute(QStringLiteral("cp"), { from, to });
}

// fsync of a file of `bytes` just written, as the backup and the restore do with theirs.
double fsyncMs(const QString &from, const QString &to)
{
    QFile::remove(to);
    cp(from, to);
    QFile file(to);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QElapsedTimer timer;
    timer.start();
    ::fsync(file.handle());
    return double(timer.nsecsElapsed()) / 1e6;
}

void printRow(const char *figure, double ms, double floorMs, const char *goal = "")
{
    std::printf("%-48s %9.1f %9.1f %7.2fx  %s\n", figure, ms, floorMs, ms / floorMs, goal);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("KORVENA_RECORD_KEY", kKey);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    DiagnosticPdfGenerator::registerFonts();
    if (sodium_init() < 0)
        return 1;

    QTemporaryDir work;
    const QString data = QDir(work.path()).filePath(QStringLiteral("dane"));
    seed(data);
    const QString db = QDir(data).filePath(DatabaseHelper::fileName());
    const qint64 bytes = QFileInfo(db).size();
    const QString copy = QDir(work.path()).filePath(QStringLiteral("kopia.db"));
    const QString file = QDir(work.path()).filePath(QStringLiteral("kopia.kopia"));

    const double cpMs = medianMs(
        kRuns, [&] { QFile::remove(copy); }, [&] { cp(db, copy); });
    bool ok = true;
    const double backupMs = medianMs(
        kRuns, [&] { QFile::remove(file); },
        [&] { ok = ok && backup::createBackup(data, file, kPassphrase).ok(); });
    int restoreRun = 0;
    const double restoreMs = medianMs(kRuns, {}, [&] {
        const QString target = QDir(work.path()).filePath(QStringLiteral("odtworzone-%1").arg(restoreRun++));
        ok = ok && backup::restoreBackup(file, target, kPassphrase, false).ok();
    });
    const double verifyMs
        = medianMs(kRuns, {}, [&] { ok = ok && backup::verifyBackup(file, kPassphrase).ok(); });
    // The same work with the cheapest derivation: the size-dependent part, measured rather than subtracted.
    const backup::KdfLimits cheap { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };
    const QString cheapFile = QDir(work.path()).filePath(QStringLiteral("tania.kopia"));
    const double cheapBackupMs = medianMs(
        kRuns, [&] { QFile::remove(cheapFile); },
        [&] { ok = ok && backup::createBackup(data, cheapFile, kPassphrase, cheap).ok(); });
    const double cheapRestoreMs = medianMs(kRuns, {}, [&] {
        const QString target = QDir(work.path()).filePath(QStringLiteral("odtworzone-%1").arg(restoreRun++));
        ok = ok && backup::restoreBackup(cheapFile, target, kPassphrase, false).ok();
    });
    const double cheapVerifyMs
        = medianMs(kRuns, {}, [&] { ok = ok && backup::verifyBackup(cheapFile, kPassphrase).ok(); });
    const backup::KdfLimits limits;
    const double kdfMs = medianMs(kRuns, {}, [&] {
        unsigned char key[64];
        unsigned char salt[crypto_pwhash_SALTBYTES] = {};
        ok = ok
            && crypto_pwhash(key, sizeof key, kPassphrase, sizeof kPassphrase - 1, salt, limits.opsLimit,
                   limits.memLimit, crypto_pwhash_ALG_ARGON2ID13)
                == 0;
    });
    std::vector<double> syncs;
    for (int i = 0; i < kRuns; ++i)
        syncs.push_back(fsyncMs(db, copy));
    std::sort(syncs.begin(), syncs.end());
    const double syncMs = syncs[syncs.size() / 2];

    // The exported child is saved as the program saves, so its record opens.
    AppConfig::setDataDirectory(data);
    const QString childName = QStringLiteral("Zośka Łęcka");
    nlohmann::ordered_json child = nlohmann::ordered_json::parse(realisticRecord(0));
    child["name"] = childName.toStdString();
    const qint64 childId
        = DatabaseHelper::instance().insertPatientSync(childName, QString::fromStdString(child.dump())).value;
    const QString zip = QDir(work.path()).filePath(QStringLiteral("dziecko.zip"));
    QString error;
    const auto rows = backup::childDiagnoses(childId, &error);
    ok = ok && rows && rows->size() == 1;
    (void)backup::exportDiagnoses({ childId }, zip); // warms the fonts and the glyph caches
    const double exportMs = medianMs(
        kRuns, [&] { QFile::remove(zip); },
        [&] {
            const auto found = backup::childDiagnoses(childId, &error);
            ok = ok && found && backup::exportDiagnoses({ found->front().id }, zip).isEmpty();
        });
    DatabaseHelper::instance().close();

    std::printf("Backup figures: %d diagnoses, %.1f MB of database\n", kRows, double(bytes) / 1e6);
    std::printf("%-48s %9s %9s %8s\n", "figure", "ms", "cp ms", "ratio");
    printRow("backup, whole", backupMs, cpMs);
    printRow("restore into an empty folder, whole", restoreMs, cpMs);
    printRow("verify-backup, whole", verifyMs, cpMs);
    std::printf("%-48s %9.1f  (ops %llu, %zu MiB; once per backup, restore, verify)\n",
        "fixed: Argon2id at the backup's limits", kdfMs, limits.opsLimit, limits.memLimit >> 20);
    std::printf(
        "%-48s %9.1f  (once per backup and per restore)\n", "fixed: fsync of the database's bytes", syncMs);
    printRow("backup without Argon2id", cheapBackupMs, cpMs);
    printRow("restore without Argon2id", cheapRestoreMs, cpMs);
    printRow("verify without Argon2id", cheapVerifyMs, cpMs);
    printRow("backup without Argon2id and fsync", cheapBackupMs - syncMs, cpMs, "(goal < 3x)");
    printRow("restore without Argon2id and fsync", cheapRestoreMs - syncMs, cpMs, "(goal < 3x)");
    std::printf("%-48s %9.1f %9s %8s  (goal < 300 ms)\n", "export of one child (2 PDFs + JSON, ZIP)",
        exportMs, "-", "-");
    std::printf("%s\n", ok ? "all runs succeeded" : "A RUN FAILED");
    return ok ? 0 : 1;
}
