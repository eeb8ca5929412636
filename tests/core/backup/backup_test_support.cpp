/*
 * Builds and reads back test data for the backup tests. `sampleRecord` makes a JSON diagnosis
 * string, and `seedDiagnoses` inserts numbered records through the DatabaseHelper singleton.
 * `readAllRows` returns every row keyed by id, so tests can compare whole sets of rows.
 */
#include "backup_test_support.h"

#include <gtest/gtest.h>

namespace korvena::test {

QString sampleRecord(const QString &name, int seq)
{
    // Name and seq go into the JSON unescaped, so names must hold no quote or backslash; the notes
    // are 2500 copies of 'ł', 5000 bytes in UTF-8, so each record is several kilobytes.
    return QStringLiteral("{\"name\":\"%1\",\"seq\":%2,\"visitType\":\"pierwsza\",\"notes\":\"%3\"}")
        .arg(name)
        .arg(seq)
        .arg(QString(2500, u'ł'));
}

QList<qint64> seedDiagnoses(int count, const QString &namePrefix)
{
    QList<qint64> ids;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1 %2").arg(namePrefix).arg(i);
        const auto inserted = DatabaseHelper::instance().insertPatientSync(name, sampleRecord(name, i));
        // EXPECT rather than ASSERT: a failed insert is reported but the loop goes on and still
        // appends the result's value.
        EXPECT_TRUE(inserted.ok()) << inserted.error.toStdString();
        ids << inserted.value;
    }
    return ids;
}

QMap<qint64, PatientRow> readAllRows()
{
    QMap<qint64, PatientRow> rows;
    const auto all = DatabaseHelper::instance().getAllPatientsSync();
    EXPECT_TRUE(all.ok()) << all.error.toStdString();
    for (const PatientRow &row : all.value)
        rows.insert(row.id, row);
    return rows;
}

} // namespace korvena::test
