/*
 * Routes headless command lines to their handlers. A fixed table pairs each command name with its
 * one-line usage and handler function. dispatch checks the first word against the help words, then
 * against the table, and passes the remaining words to the matching handler. run turns argc/argv
 * into words and uses the process's standard streams; nullopt tells the caller no command matched
 * and the window should start.
 */
#include "core/cli/cli.h"

#include "core/backup/backup_commands.h"
#include "core/cli/analyze_command.h"
#include "core/compare/compare_command.h"
#include "core/gait/gait_frame_command.h"
#include "core/migrate/migrate_to.h"
#include "core/reports/report_commands.h"

#include <iostream>

namespace korvena::cli {

namespace {

// printUsage lists the commands in this order. Names are compared exactly, and the first matching
// entry wins.
constexpr Command commandTable[] = {
    { "analyze", analyzeUsage, runAnalyze },
    { "report", reports::reportUsage, reports::runReport },
    { "card", reports::cardUsage, reports::runCard },
    { "gait-frame", gait::gaitFrameUsage, gait::runGaitFrame },
    { "backup", backup::backupUsage, backup::runBackup },
    { "verify-backup", backup::verifyBackupUsage, backup::runVerifyBackup },
    { "restore", backup::restoreUsage, backup::runRestore },
    { "export", backup::exportUsage, backup::runExport },
    { "compare", compare::compareUsage, compare::runCompare },
    { "migrate-to", migrate::migrateToUsage, migrate::runMigrateTo },
};

constexpr std::string_view helpWords[] = { "--help", "-h" };

} // namespace

std::span<const Command> commands()
{
    return commandTable;
}

void printUsage(std::ostream &out)
{
    out << "Polecenia bez okna:\n";
    for (const Command &command : commandTable)
        out << "  " << command.usage << '\n';
    out << "Bez polecenia program otwiera okno.\n";
}

std::optional<int> dispatch(
    const std::vector<std::string> &argv, std::istream &in, std::ostream &out, std::ostream &err)
{
    if (argv.empty())
        return std::nullopt;
    // Help words count only as the first word; "analyze --help" goes to the analyze handler
    // instead.
    for (std::string_view help : helpWords) {
        if (argv.front() == help) {
            printUsage(out);
            return 0;
        }
    }
    for (const Command &command : commandTable) {
        if (argv.front() == command.name)
            return command.handler({ argv.begin() + 1, argv.end() }, in, out, err);
    }
    return std::nullopt;
}

std::optional<int> run(int argc, char **argv)
{
    // With only the program name (argc 1) there is no command to run. argv[0] is dropped, so the
    // first word dispatch sees is the command.
    if (argc < 2 || !argv)
        return std::nullopt;
    std::vector<std::string> words(argv + 1, argv + argc);
    return dispatch(words, std::cin, std::cout, std::cerr);
}

} // namespace korvena::cli
