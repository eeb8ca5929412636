#pragma once

#include "core/record/record_schema.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace korvena {

// Keys a record may carry besides the form's fields: the summary page's notebook and export, and
// "psychosexualDev", which the card prints but no form writes.
std::span<const std::string_view> recordExtraKeys();
// A key of recordFields() or of recordExtraKeys().
bool isKnownRecordKey(std::string_view key);

// A scale value as a number: a whole decimal number (a JSON integer or its text, with an optional
// sign) that fits in 64 bits; anything else (null, reals, booleans, other texts) is 0.
std::int64_t recordLevel(const RecordJson &value);

// Read-only access to a record's values by key, with the reading rules the engine, the documents,
// the summary and the list share. Never throws: a record that is not an object, and a value of an
// unexpected kind, read as absent. Naming a key that no record carries logs a warning under
// korvena.form, so that a misspelt key in C++ is seen.
class RecordView {
public:
    explicit RecordView(const RecordJson &record)
        : m_record(record)
    {
    }
    RecordView(RecordJson &&) = delete; // the view keeps a reference

    // The stored value (null included), or nullptr when the key is absent.
    const RecordJson *value(std::string_view key) const;
    // Present and not null.
    bool has(std::string_view key) const;

    // The value when it is a text, otherwise "".
    QString text(std::string_view key) const;
    // The same as stored, in UTF-8; valid while the record is.
    std::string_view textUtf8(std::string_view key) const;

    // What a document prints: a text as it is, any other value as compact JSON; nothing when the
    // key is absent or null.
    std::optional<QString> shown(std::string_view key) const;
    QString shownOr(std::string_view key, const QString &fallback) const
    {
        return shown(key).value_or(fallback);
    }

    // A choice's stored code, or nothing when the value is null, absent or not a text.
    std::optional<QString> choice(std::string_view key) const;
    // recordLevel() of the value; 0 when absent.
    std::int64_t level(std::string_view key) const;
    // A JSON integer (the row id), or nothing.
    std::optional<qint64> integer(std::string_view key) const;

    // True when the map under `mapKey` holds the boolean true under `entry`.
    bool flag(std::string_view mapKey, std::string_view entry) const;
    // The map's boolean entries in stored order; others are skipped.
    std::vector<std::pair<QString, bool>> flags(std::string_view mapKey) const;
    // A text map's entry as a document prints it (see shown()); nothing when absent or null.
    std::optional<QString> entry(std::string_view mapKey, std::string_view entry) const;

    // The list under `key`, or nullptr when the value is not a list.
    const RecordJson *list(std::string_view key) const;

private:
    const RecordJson *object(std::string_view key) const;

    const RecordJson &m_record;
};

} // namespace korvena
