/*
 * Turns records into compact JSON text and back, and reads and writes birth dates. decodeRecord
 * parses once and, only when that fails, retries on a copy whose invalid UTF-8 is replaced. Dates
 * are moved to local time so that stored texts share one format.
 */
#include "core/record/record_json.h"

#include <QString>

namespace korvena {

std::string encodeRecord(const RecordJson &record)
{
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

std::optional<RecordJson> parseObject(std::string_view text)
{
    // With exceptions turned off, a syntax error yields a discarded value instead of throwing.
    auto parsed = RecordJson::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

} // namespace

std::optional<RecordJson> decodeRecord(std::string_view text)
{
    if (auto record = parseObject(text))
        return record;
    // The parser rejects invalid UTF-8 anywhere; QString's decoder replaces it.
    const QByteArray repaired = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8();
    // If the repair changed nothing, the failure was not about encoding, so a second parse would
    // fail too.
    if (repaired.size() == qsizetype(text.size())
        && std::string_view(repaired.constData(), repaired.size()) == text)
        return std::nullopt;
    return parseObject(std::string_view(repaired.constData(), repaired.size()));
}

std::optional<QDateTime> parseRecordDate(std::string_view text)
{
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QDateTime dateTime = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dateTime.isValid()) {
        const QDate date = QDate::fromString(s, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        dateTime = date.startOfDay();
    }
    // A date-time with an offset or in UTC is converted to local time, so the formatted text still
    // names the same instant.
    if (dateTime.timeSpec() != Qt::LocalTime)
        dateTime = dateTime.toLocalTime();
    return dateTime;
}

std::string formatRecordDate(const QDateTime &dateTime)
{
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
}

} // namespace korvena
