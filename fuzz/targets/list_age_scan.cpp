#include "fuzz_targets.h"

#include "core/record/record_json.h"
#include "core/record/record_view.h"
#include "patient_list_model.h"

#include <QDateTime>
#include <QString>

namespace korvena::fuzz {

// A decrypted record text as the home list reads it: the fast scan of the age must agree with
// the full decoding of the record that opening the entry does.
int listAgeScan(const std::uint8_t *data, std::size_t size)
{
    PatientRow row;
    row.id = 3;
    row.name = QStringLiteral("Ala");
    row.dataJson = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    row.createdAt = QStringLiteral("2024-03-05T14:03:22.123456");
    const PatientEntry entry = makePatientEntry(row, QDateTime(QDate(2024, 6, 1), QTime(12, 0)));

    const QByteArray utf8 = row.dataJson.toUtf8();
    const auto record = decodeRecord(std::string_view(utf8.constData(), size_t(utf8.size())));
    const bool readable = record && record->is_object();
    check(entry.error == !readable, "the list marks exactly the records that do not decode as unreadable");
    if (readable)
        check(entry.age == RecordView(*record).shownOr(recordkey::age, QStringLiteral("Nie podano")),
            "the listed age is the decoded record's age");

    const RecordJson opened = entryRecord(row);
    check(opened.is_object() && opened.contains("id") && opened.at("id") == RecordJson(row.id),
        "the opened record carries the row's id");
    return 0;
}

} // namespace korvena::fuzz
