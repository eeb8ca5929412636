#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Entry points for the parsers of outside input. Each takes any bytes, must neither crash nor
// leak, and stops the process (fail) when a property of the parser does not hold. They run under
// libFuzzer in the fuzz build and replay the kept inputs in the normal tests.
namespace korvena::fuzz {

using Entry = int (*)(const std::uint8_t *data, std::size_t size);

struct Target {
    const char *name; // also the folder of its inputs: fuzz/corpus/<name>, fuzz/crashes/<name>
    Entry entry;
};

// Once per process, before the first input: a fixed record key, no debug output.
void setUp();
// A temporary folder of this process, standing for the data folder.
QString dataFolder();

// Stops the process with the broken property, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char *property);
inline void check(bool holds, const char *property)
{
    if (!holds)
        fail(property);
}

int recordRestore(const std::uint8_t *data, std::size_t size);
int storedRecord(const std::uint8_t *data, std::size_t size);
int listAgeScan(const std::uint8_t *data, std::size_t size);
int firebaseReply(const std::uint8_t *data, std::size_t size);
int sessionFile(const std::uint8_t *data, std::size_t size);
int backupFile(const std::uint8_t *data, std::size_t size);

// The passphrase of the backup seeds, written with the cheapest Argon2id cost libsodium accepts.
inline constexpr char kBackupPassphrase[] = "korvena-fuzz-backup";

inline constexpr Target kTargets[] = {
    { "record_restore", recordRestore },
    { "stored_record", storedRecord },
    { "list_age_scan", listAgeScan },
    { "firebase_reply", firebaseReply },
    { "session_file", sessionFile },
    { "backup_file", backupFile },
};

} // namespace korvena::fuzz
