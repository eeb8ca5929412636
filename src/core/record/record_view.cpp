#include "core/record/record_view.h"

#include "core/config/logging.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>

namespace korvena {

namespace {

constexpr std::array<std::string_view, 7> kExtraKeys = {
    "clinicalConclusions",
    "therapeuticGoals",
    "interventionPlan",
    "parentRecommendations",
    "selectedDiagnosticCodes",
    "diagnosticHypotheses",
    "psychosexualDev",
};

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Texts as they are, everything else as compact JSON; bad UTF-8 is replaced rather than thrown on.
QString shownText(const RecordJson &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    return QString::fromStdString(value.dump(-1, ' ', false, RecordJson::error_handler_t::replace));
}

} // namespace

std::span<const std::string_view> recordExtraKeys()
{
    return kExtraKeys;
}

bool isKnownRecordKey(std::string_view key)
{
    return recordFieldIndex(key).has_value()
        || std::find(kExtraKeys.begin(), kExtraKeys.end(), key) != kExtraKeys.end();
}

std::int64_t recordLevel(const RecordJson &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto unsignedValue = value.get<std::uint64_t>();
            return unsignedValue > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                ? 0
                : std::int64_t(unsignedValue);
        }
        return value.get<std::int64_t>();
    }
    if (!value.is_string())
        return 0; // null, reals (their text form has a fraction part), booleans, maps, lists
    const std::string_view text = *value.get_ptr<const std::string *>();
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (negative || digits.front() == '+'))
        digits.remove_prefix(1);
    if (digits.empty()
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::int64_t result = 0;
    const char *first = negative ? digits.data() - 1 : digits.data();
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size())
        return 0; // out of range
    return result;
}

const RecordJson *RecordView::value(std::string_view key) const
{
    if (!isKnownRecordKey(key))
        qCWarning(lcForm).noquote() << "Nieznany klucz rekordu:" << fromUtf8(key);
    if (!m_record.is_object())
        return nullptr;
    const auto it = m_record.find(key);
    return it == m_record.end() ? nullptr : &*it;
}

bool RecordView::has(std::string_view key) const
{
    const RecordJson *v = value(key);
    return v && !v->is_null();
}

QString RecordView::text(std::string_view key) const
{
    return fromUtf8(textUtf8(key));
}

std::string_view RecordView::textUtf8(std::string_view key) const
{
    const RecordJson *v = value(key);
    if (!v || !v->is_string())
        return {};
    return v->get_ref<const std::string &>();
}

std::optional<QString> RecordView::shown(std::string_view key) const
{
    const RecordJson *v = value(key);
    if (!v || v->is_null())
        return std::nullopt;
    return shownText(*v);
}

std::optional<QString> RecordView::choice(std::string_view key) const
{
    const RecordJson *v = value(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::int64_t RecordView::level(std::string_view key) const
{
    const RecordJson *v = value(key);
    return v ? recordLevel(*v) : 0;
}

std::optional<qint64> RecordView::integer(std::string_view key) const
{
    const RecordJson *v = value(key);
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return v->get<qint64>();
}

const RecordJson *RecordView::object(std::string_view key) const
{
    const RecordJson *v = value(key);
    return v && v->is_object() ? v : nullptr;
}

bool RecordView::flag(std::string_view mapKey, std::string_view entry) const
{
    const RecordJson *map = object(mapKey);
    if (!map)
        return false;
    const auto it = map->find(entry);
    return it != map->end() && it->is_boolean() && it->get<bool>();
}

std::vector<std::pair<QString, bool>> RecordView::flags(std::string_view mapKey) const
{
    std::vector<std::pair<QString, bool>> out;
    if (const RecordJson *map = object(mapKey)) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            if (it.value().is_boolean())
                out.emplace_back(QString::fromStdString(it.key()), it.value().get<bool>());
        }
    }
    return out;
}

std::optional<QString> RecordView::entry(std::string_view mapKey, std::string_view entry) const
{
    const RecordJson *map = object(mapKey);
    if (!map)
        return std::nullopt;
    const auto it = map->find(entry);
    if (it == map->end() || it->is_null())
        return std::nullopt;
    return shownText(*it);
}

const RecordJson *RecordView::list(std::string_view key) const
{
    const RecordJson *v = value(key);
    return v && v->is_array() ? v : nullptr;
}

} // namespace korvena
