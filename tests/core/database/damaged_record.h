#pragma once

#include "core/database/db_helper.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace korvena::test {

// A plain record of about 7 KB, one letter repeated: long enough to run over into overflow pages.
inline QString bigRecord(char letter)
{
    return QStringLiteral("{\"name\":\"%1\",\"notes\":\"%2\"}")
        .arg(QChar(letter), QString(7000, QChar(letter)));
}

// Rewrites the row named `letter` with bigRecord(letter) in plain text (stored records are encrypted
// and cannot be found in the file), closes the storage, then points that record's overflow chain past
// the end of the file. Everything else stays as it was. False when the record was not found.
inline bool breakStoredRecord(const QString &path, char letter)
{
    const QByteArray sql = QStringLiteral("UPDATE patients SET data_json = '%1' WHERE name = '%2'")
                               .arg(bigRecord(letter), QChar(letter))
                               .toUtf8();
    bool updated = false;
    DatabaseHelper::instance().withConnectionForTesting([&](sqlite3 *db) {
        updated = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    DatabaseHelper::instance().close(); // checkpoints: the row is in the main file now
    QFile f(path);
    if (!updated || !f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = f.readAll();
    const qsizetype start = bytes.indexOf(QByteArray(64, letter));
    if (start < 0)
        return false;
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] == letter)
        ++end;
    // The local part of the cell ends with the number of its first overflow page.
    if (end - start >= 7000)
        return false;
    const char bogus[4] = { '\x7F', '\xFF', '\xFF', '\xFF' };
    return f.seek(end) && f.write(bogus, 4) == 4;
}

} // namespace korvena::test
