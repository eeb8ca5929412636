/*
 * Runs the backup, verify-backup, restore and export commands from the command line. Each command
 * splits its arguments with positional() and checks the word count. Backup, verify-backup and
 * restore read a passphrase; export instead completes any pending restore. Each then calls the
 * backup service and prints the outcome in Polish to out or err. Outcomes map to exit codes: 0 for
 * done, 2 for wrong usage or refused input, and 1 for failed work.
 */
#include "core/backup/backup_commands.h"

#include "core/backup/backup_service.h"
#include "core/backup/child_export.h"
#include "core/backup/passphrase_prompt.h"
#include "core/config/app_config.h"
#include "core/database/db_helper.h"
#include "core/reports/report_commands.h"

#include <QDir>
#include <QGuiApplication>

#include <ostream>

namespace korvena::backup {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kRefused = 2;

int usage(std::ostream &err, const char *line)
{
    err << "Użycie: " << line << '\n';
    return kRefused;
}

// The positional words, or nullopt when an option other than the allowed ones appears.
std::optional<std::vector<std::string>> positional(const std::vector<std::string> &args,
    std::initializer_list<std::string_view> allowed, std::vector<std::string> *flags)
{
    std::vector<std::string> words;
    for (const std::string &arg : args) {
        // Any argument that starts with '-' is taken as an option, so with an empty allowed list
        // it ends the command. A flag given twice is recorded twice.
        if (arg.starts_with('-')) {
            if (std::find(allowed.begin(), allowed.end(), arg) == allowed.end())
                return std::nullopt;
            flags->push_back(arg);
        } else if (arg.empty()) {
            return std::nullopt;
        } else {
            words.push_back(arg);
        }
    }
    return words;
}

int exitStatus(const Result &result)
{
    // Refused maps to 2, and any other status that is not ok maps to 1.
    return result.ok() ? kDone : result.status == Status::Refused ? kRefused : kFailed;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

void printSummary(std::ostream &out, const Summary &summary)
{
    out << "Diagnoz: " << summary.diagnoses << '\n';
    out << "Najnowsza: " << (summary.newest.isEmpty() ? std::string("brak") : utf8(summary.newest)) << '\n';
}

} // namespace

int runBackup(const std::vector<std::string> &args, std::istream &, std::ostream &out, std::ostream &err)
{
    std::vector<std::string> flags;
    const auto words = positional(args, {}, &flags);
    if (!words || words->size() != 1)
        return usage(err, backupUsage);
    // A nullopt passphrase ends the command as refused before any file is read or written.
    const auto passphrase = readPassphrase(true, err);
    if (!passphrase)
        return kRefused;
    const QString target = QString::fromStdString(words->front());
    const Result result = createBackup(AppConfig::dataDirectory(), target, passphrase->bytes);
    if (!result.ok()) {
        err << "korvena backup: " << utf8(result.error) << '\n';
        return exitStatus(result);
    }
    out << "Kopia zapisana: " << utf8(QDir::toNativeSeparators(target)) << '\n';
    printSummary(out, result.summary);
    return kDone;
}

int runVerifyBackup(
    const std::vector<std::string> &args, std::istream &, std::ostream &out, std::ostream &err)
{
    std::vector<std::string> flags;
    const auto words = positional(args, {}, &flags);
    if (!words || words->size() != 1)
        return usage(err, verifyBackupUsage);
    const auto passphrase = readPassphrase(false, err);
    if (!passphrase)
        return kRefused;
    const Result result = verifyBackup(QString::fromStdString(words->front()), passphrase->bytes);
    if (!result.ok()) {
        err << "korvena verify-backup: " << utf8(result.error) << '\n';
        return exitStatus(result);
    }
    out << "Kopia jest cała i poprawna.\n";
    printSummary(out, result.summary);
    return kDone;
}

int runRestore(const std::vector<std::string> &args, std::istream &, std::ostream &out, std::ostream &err)
{
    std::vector<std::string> flags;
    // Only --replace is allowed here; its presence, however many times it is given, sets replace
    // on the line below.
    const auto words = positional(args, { "--replace" }, &flags);
    if (!words || words->size() != 1)
        return usage(err, restoreUsage);
    const auto passphrase = readPassphrase(false, err);
    if (!passphrase)
        return kRefused;
    const Result result = restoreBackup(QString::fromStdString(words->front()), AppConfig::dataDirectory(),
        passphrase->bytes, !flags.empty());
    if (!result.ok()) {
        err << "korvena restore: " << utf8(result.error) << '\n';
        return exitStatus(result);
    }
    out << "Kopia przywrócona do " << utf8(QDir::toNativeSeparators(AppConfig::dataDirectory())) << '\n';
    // Set only when existing files were moved aside, so the user learns where the old databases
    // went.
    if (!result.setAside.isEmpty())
        out << "Poprzednie bazy odłożone do " << utf8(QDir::toNativeSeparators(result.setAside)) << '\n';
    printSummary(out, result.summary);
    return kDone;
}

int runExport(const std::vector<std::string> &args, std::istream &, std::ostream &out, std::ostream &err)
{
    std::vector<std::string> flags;
    // Expects a number and an output path. Without --only-this, every row childDiagnoses returns
    // for that number is exported; with it, only the row whose id equals the number.
    const auto words = positional(args, { "--only-this" }, &flags);
    if (!words || words->size() != 2)
        return usage(err, exportUsage);
    bool numeric = false;
    // "12" gives 12, while "12x" or "0" fall to usage. Negative numbers never get this far because
    // positional() takes them for options.
    const qint64 id = QString::fromStdString(words->front()).toLongLong(&numeric);
    if (!numeric || id <= 0)
        return usage(err, exportUsage);
    // A pending restore is completed first so the export does not read a data folder in the middle
    // of a swap; if that fails the exit status is 1.
    if (const QString pending = completePendingRestore(AppConfig::dataDirectory()); !pending.isEmpty()) {
        err << "korvena export: " << utf8(pending) << '\n';
        return kFailed;
    }
    QString error;
    const auto rows = childDiagnoses(id, &error);
    if (!rows) {
        err << "korvena export: " << utf8(error) << '\n';
        return kRefused;
    }
    QList<qint64> ids;
    for (const ExportCandidate &row : *rows)
        if (flags.empty() || row.id == id)
            ids << row.id;

    // The object held in app lives until the function returns, so it covers exportDiagnoses.
    auto app = reports::guiApplicationForPdf();
    bool badInput = false;
    error = exportDiagnoses(ids, QString::fromStdString((*words)[1]), {}, &badInput);
    // Closed whether or not the export succeeded, before the result is reported.
    DatabaseHelper::instance().close();
    if (!error.isEmpty()) {
        err << "korvena export: " << utf8(error) << '\n';
        return badInput ? kRefused : kFailed;
    }
    // Uses the singular form only for exactly one; with --only-this the count can be 0 or 1.
    out << "Zapisano " << ids.size() << (ids.size() == 1 ? " diagnozę" : " diagnoz(y)") << " w "
        << (*words)[1] << '\n';
    return kDone;
}

} // namespace korvena::backup
