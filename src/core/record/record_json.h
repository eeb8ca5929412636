#pragma once

#include "core/record/record_schema.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

namespace korvena {

// Compact JSON in the record's key order; non-ASCII as is, reals with a fraction part.
// Invalid UTF-8 in a text is replaced instead of failing the whole record.
std::string encodeRecord(const RecordJson &record);

// The record of a JSON text, or nothing when the text is not a JSON object. A text
// with invalid UTF-8 is read with the bad bytes replaced, so the rest is not lost.
std::optional<RecordJson> decodeRecord(std::string_view text);

// Birth dates: written as local "2018-03-05T00:00:00.000"; read from any ISO-8601
// date or date-time (one with an offset is moved to local time).
std::optional<QDateTime> parseRecordDate(std::string_view text);
std::string formatRecordDate(const QDateTime &dateTime);

} // namespace korvena
