#pragma once

#include "core/backup/encrypted_stream.h"
#include "core/database/db_helper.h"

#include <QList>
#include <QMap>
#include <QString>

namespace korvena::test {

// The cheapest Argon2id libsodium accepts: the tests are about the format, not the cost.
inline backup::KdfLimits fastLimits()
{
    return { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };
}

inline constexpr char kPassphrase[] = "zażółć gęślą jaźń 42";

// A diagnosis record as the form saves it, with Polish text and a marker.
QString sampleRecord(const QString &name, int seq);
// Inserts `count` diagnoses through DatabaseHelper; returns their ids.
QList<qint64> seedDiagnoses(int count, const QString &namePrefix = QStringLiteral("Dziecko"));
// Every row as DatabaseHelper reads it (decrypted), by id, from the current data folder.
QMap<qint64, PatientRow> readAllRows();

} // namespace korvena::test
