#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvena::backup {

// korvena backup OUT / verify-backup FILE / restore FILE [--replace] / export ID OUT.zip [--only-this]
// Exit status: 0 done, 2 wrong usage or input that cannot be used (nothing written), 1 the work failed.
int runBackup(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);
int runVerifyBackup(
    const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);
int runRestore(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);
int runExport(const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

inline constexpr const char *backupUsage = "korvena backup WYNIK.kopia";
inline constexpr const char *verifyBackupUsage = "korvena verify-backup PLIK.kopia";
inline constexpr const char *restoreUsage = "korvena restore PLIK.kopia [--replace]";
inline constexpr const char *exportUsage = "korvena export NUMER WYNIK.zip [--only-this]";

} // namespace korvena::backup
