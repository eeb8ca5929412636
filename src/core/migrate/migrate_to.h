#pragma once

#include <QString>

#include <iosfwd>
#include <string>
#include <vector>

namespace korvena::migrate {

enum class Status {
    Done,
    // Nothing was written: the target is not empty, or the local file cannot be copied as it is.
    Refused,
    // The work failed on the way (connection, server error, a copy that does not read back the same).
    Failed,
};

struct Outcome {
    Status status = Status::Done;
    QString error;
    int diagnoses = 0;
    int keySlots = 0;
    bool ok() const { return status == Status::Done; }
};

// Copies every patients row and key slot of `dataDirectory`/korvena.db, byte for byte, into the empty
// database at `url`, in one transaction that reads every row back and compares it before committing.
// The local file is opened read-only and never written.
Outcome migrateTo(const QString &dataDirectory, const QString &url);

// korvena migrate-to URL. Exit status: 0 done, 2 wrong usage or refused (nothing written), 1 failed.
int runMigrateTo(
    const std::vector<std::string> &args, std::istream &in, std::ostream &out, std::ostream &err);

inline constexpr const char *migrateToUsage = "korvena migrate-to postgresql://UŻYTKOWNIK@SERWER:PORT/BAZA";

} // namespace korvena::migrate
