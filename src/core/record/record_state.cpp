/*
 * Keeps the form's working record: one JSON value per table field in values_, indexed like
 * recordFields(), plus carried_, an object of keys the table does not know. Those unknown keys are
 * kept as given and written back after the table keys. loadInitialData resets to defaults, then
 * accepts each stored value that can be read as its field's kind. setValue and setMapEntry coerce
 * input the same way and return the keys whose values actually changed. Setting the birth date
 * also recomputes the age, using the injected Today callback or the current date.
 */
#include "core/record/record_state.h"

#include "core/config/logging.h"
#include "core/record/age.h"
#include "core/record/record_json.h"

namespace korvena {

namespace {

// A static null returned by reference from value() for unknown keys, so the reference never
// dangles.
const RecordJson kNull;

std::size_t indexOf(std::string_view key)
{
    // Dereferences without a check, so callers pass only keys that are in the table, such as the
    // recordkey constants.
    return *recordFieldIndex(key);
}

// A misspelt key would otherwise vanish without a trace.
void warnUnknown(std::string_view key)
{
    qCWarning(lcForm, "Rekord: nieznany klucz \"%.*s\"", int(key.size()), key.data());
}

// A stored value of the field's kind, or nothing to keep the default.
std::optional<RecordJson> restored(const RecordField &field, const RecordJson &stored)
{
    // Coerces a stored value to its field's kind. A number read into Text becomes its JSON text,
    // so 7 becomes "7" and 2.5 becomes "2.5". A number read into Real becomes a double, so 3
    // becomes 3.0. A date is re-formatted in local time. Id yields nothing because the caller
    // copies it as is.
    switch (field.kind) {
    case FieldKind::Text:
        if (stored.is_string())
            return stored;
        if (stored.is_number()) // its own text loses nothing
            return RecordJson(stored.dump());
        return std::nullopt;
    case FieldKind::Choice:
    case FieldKind::Grade:
    case FieldKind::Side:
        if (stored.is_string())
            return stored;
        return std::nullopt;
    case FieldKind::Real:
        if (stored.is_number())
            return RecordJson(stored.get<double>());
        return std::nullopt;
    case FieldKind::BoolMap:
    case FieldKind::TextMap: {
        if (!stored.is_object())
            return std::nullopt;
        RecordJson map = RecordJson::object();
        // Entries of the wrong value type are dropped one by one, not the whole map. For example,
        // {"a":true,"b":"x"} read as a BoolMap keeps only "a".
        for (const auto &[entry, flag] : stored.items()) {
            if (field.kind == FieldKind::BoolMap ? flag.is_boolean() : flag.is_string())
                map[entry] = flag;
        }
        return map;
    }
    case FieldKind::Date:
        if (stored.is_string()) {
            if (auto date = parseRecordDate(stored.get_ref<const std::string &>()))
                return RecordJson(formatRecordDate(*date));
        }
        return std::nullopt;
    case FieldKind::Id:
        break;
    }
    return std::nullopt;
}

} // namespace

// A null Today makes calculateAge fall back to the current date.
RecordState::RecordState()
    : RecordState(nullptr)
{
}

RecordState::RecordState(Today today)
    : today_(std::move(today))
{
    // values_ must hold one value per table field before any indexed access, so the constructor
    // fills it at once.
    reset();
}

void RecordState::setToday(Today today)
{
    // Affects only later age calculations. The stored age is not recomputed here.
    today_ = std::move(today);
}

void RecordState::reset()
{
    values_.clear();
    values_.reserve(kRecordFieldCount);
    for (const RecordField &field : recordFields())
        values_.push_back(defaultValue(field));
    // carried_ must stay an object, because other methods take get_ref<object_t> on it, and that
    // throws on any other type.
    carried_ = RecordJson::object();
}

void RecordState::loadInitialData(const RecordJson &initial)
{
    // Resetting first means fields missing from the input keep their defaults and nothing from the
    // previous record survives. Non-object input leaves a fresh record.
    reset();
    if (!initial.is_object())
        return;
    const auto fields = recordFields();
    auto &carried = carried_.get_ref<RecordJson::object_t &>();
    for (const auto &[key, stored] : initial.get_ref<const RecordJson::object_t &>()) {
        const auto index = recordFieldIndex(key);
        if (!index) {
            // Keys of an object are unique, so no look-up is needed before appending.
            carried.emplace_back(key, stored);
            continue;
        }
        // The row id is copied whatever its JSON type.
        if (fields[*index].kind == FieldKind::Id) {
            values_[*index] = stored;
            continue;
        }
        // A value that cannot be read as the field's kind is dropped silently and the default
        // stays. For example, "abc" stored for a Real keeps its default. The stored age is taken
        // as text and is not recomputed here.
        if (auto value = restored(fields[*index], stored))
            values_[*index] = std::move(*value);
    }
}

// Returns an object with the table keys in table order followed by the carried keys in their
// loaded order.
RecordJson RecordState::serializeData() const
{
    RecordJson out = RecordJson::object();
    auto &object = out.get_ref<RecordJson::object_t &>();
    const auto &carried = carried_.get_ref<const RecordJson::object_t &>();
    object.reserve(kRecordFieldCount + carried.size());
    const auto fields = recordFields();
    // The table's keys are unique and carried keys are outside it: append without look-ups.
    for (std::size_t i = 0; i < kRecordFieldCount; ++i)
        object.emplace_back(std::string(fields[i].key), values_[i]);
    for (const auto &entry : carried)
        object.push_back(entry);
    return out;
}

// Writes the same key layout as serializeData straight into text, without building the
// intermediate object. The writer appends to the same string, so direct pushes and dump calls
// interleave in order.
std::string RecordState::serializeJson() const
{
    std::string out;
    out.reserve(8192);
    nlohmann::detail::serializer<RecordJson> writer(nlohmann::detail::output_adapter<char, std::string>(out),
        ' ', nlohmann::json::error_handler_t::replace);
    out.push_back('{');
    const auto fields = recordFields();
    for (std::size_t i = 0; i < kRecordFieldCount; ++i) {
        // Table keys are plain ASCII identifiers: nothing to escape.
        if (i > 0)
            out.push_back(',');
        out.push_back('"');
        out.append(fields[i].key);
        out.append("\":");
        // Arguments are no pretty-printing, no ASCII escaping and zero indent. Invalid UTF-8 is
        // replaced, as the writer was constructed with the replace handler.
        writer.dump(values_[i], false, false, 0);
    }
    for (const auto &[key, value] : carried_.get_ref<const RecordJson::object_t &>()) {
        out.push_back(',');
        // Carried keys can be any text, so they go through the writer to be quoted and escaped.
        writer.dump(RecordJson(key), false, false, 0);
        out.push_back(':');
        writer.dump(value, false, false, 0);
    }
    out.push_back('}');
    return out;
}

// Table keys resolve by hash lookup, and carried keys by a linear scan. The reference stays valid
// only until the next change to the state.
const RecordJson &RecordState::value(std::string_view key) const
{
    if (auto index = recordFieldIndex(key))
        return values_[*index];
    const auto &carried = carried_.get_ref<const RecordJson::object_t &>();
    for (const auto &[name, value] : carried) {
        if (name == key)
            return value;
    }
    return kNull;
}

bool RecordState::store(std::size_t index, RecordJson value)
{
    // Equal values return false, so callers never report a key whose value did not change.
    if (values_[index] == value)
        return false;
    values_[index] = std::move(value);
    return true;
}

// The returned views point at the table's keys or at recordkey constants, both static. Input of
// the wrong type is ignored and returns no keys, and the Id field cannot be set here.
std::vector<std::string_view> RecordState::setValue(std::string_view key, const RecordJson &value)
{
    std::vector<std::string_view> changed;
    const auto index = recordFieldIndex(key);
    if (!index) {
        warnUnknown(key);
        return changed;
    }
    const RecordField &field = recordFields()[*index];
    const auto mark = [&](bool didChange) {
        if (didChange)
            changed.push_back(field.key);
    };

    switch (field.kind) {
    case FieldKind::Id:
        break;
    case FieldKind::Text:
        // A number is stored as its text and null clears the field to "". For example, 5 becomes
        // "5".
        if (value.is_string())
            mark(store(*index, value));
        else if (value.is_number())
            mark(store(*index, RecordJson(value.dump())));
        else if (value.is_null())
            mark(store(*index, RecordJson(std::string())));
        break;
    case FieldKind::Choice:
    case FieldKind::Grade:
    case FieldKind::Side:
        // visitType cannot be cleared to null, while every other choice can.
        if (value.is_string() || (value.is_null() && field.key != recordkey::visitType))
            mark(store(*index, value));
        break;
    case FieldKind::Real:
        if (value.is_number())
            mark(store(*index, RecordJson(value.get<double>())));
        break;
    case FieldKind::BoolMap:
    case FieldKind::TextMap: {
        if (!value.is_object())
            break;
        // Entries of the wrong value type are filtered out as on load.
        auto map = restored(field, value).value_or(RecordJson::object());
        // Only the last true entry, in the object's order, survives. For example,
        // {"a":true,"b":false,"c":true} becomes {"c":true}, and input with no true entry becomes
        // {}.
        if (field.key == recordkey::observedGaitDefects) {
            RecordJson single = RecordJson::object();
            for (const auto &[entry, on] : map.items()) {
                if (on.get<bool>())
                    single = RecordJson::object({ { entry, true } });
            }
            map = std::move(single);
        }
        mark(store(*index, std::move(map)));
        break;
    }
    case FieldKind::Date: {
        // Clearing the date stores null but leaves the age text as it was.
        if (value.is_null()) {
            mark(store(*index, value));
            break;
        }
        if (!value.is_string())
            break;
        const auto date = parseRecordDate(value.get_ref<const std::string &>());
        if (!date)
            break;
        // The date is stored in one format. For example, "2018-03-05" becomes
        // "2018-03-05T00:00:00.000".
        mark(store(*index, RecordJson(formatRecordDate(*date))));
        // The age is reported whenever its text changes, even if the date itself did not.
        if (calculateAge())
            changed.push_back(recordkey::age);
        break;
    }
    }
    return changed;
}

// Edits one entry of a map field on a copy, then stores the copy so that only a real change is
// reported.
std::vector<std::string_view> RecordState::setMapEntry(
    std::string_view key, const std::string &entry, const RecordJson &value)
{
    std::vector<std::string_view> changed;
    const auto index = recordFieldIndex(key);
    if (!index) {
        warnUnknown(key);
        return changed;
    }
    if (!isMapKind(recordFields()[*index].kind)) {
        qCWarning(lcForm, "Rekord: klucz \"%.*s\" nie jest mapą (wpis \"%s\")", int(key.size()), key.data(),
            entry.c_str());
        return changed;
    }
    const RecordField &field = recordFields()[*index];
    RecordJson map = values_[*index];

    if (field.key == recordkey::observedGaitDefects) {
        // A true value replaces the whole map with this single entry, and any other value removes
        // the entry.
        if (value.is_boolean() && value.get<bool>())
            map = RecordJson::object({ { entry, true } });
        else
            map.erase(entry);
    } else if (field.kind == FieldKind::BoolMap) {
        // Anything but boolean true is stored as false, so the entry stays in the map.
        map[entry] = value.is_boolean() && value.get<bool>();
    } else if (value.is_string()) {
        map[entry] = value;
    } else if (value.is_null()) {
        // A null removes the entry, and a value of any other type leaves the map untouched.
        // Erasing an absent entry changes nothing, so no key is reported.
        map.erase(entry);
    } else {
        return changed;
    }
    if (store(*index, std::move(map)))
        changed.push_back(field.key);
    return changed;
}

// Returns true only when the stored age text changes. It returns false without touching the age
// when the birth date is null or unparseable.
bool RecordState::calculateAge()
{
    const RecordJson &birth = values_[indexOf(recordkey::birthDate)];
    if (!birth.is_string())
        return false;
    const auto birthDate = parseRecordDate(birth.get_ref<const std::string &>());
    if (!birthDate)
        return false;
    // The injected callback lets the reference day be fixed. Without one, the current date is
    // used.
    const QDate today = today_ ? today_() : QDate::currentDate();
    const QString text = ageText(ageBetween(birthDate->date(), today));
    return store(indexOf(recordkey::age), RecordJson(text.toStdString()));
}

} // namespace korvena
