#pragma once

#include "core/record/record_schema.h"

#include <QDate>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

// The values of one diagnosis while its form is open, with the change rules.
class RecordState {
public:
    using Today = std::function<QDate()>;

    RecordState();
    explicit RecordState(Today today);

    // The clock of calculateAge(); QDate::currentDate() unless a test sets one.
    void setToday(Today today);

    // Back to a new diagnosis: defaults, no id, no carried-over keys.
    void reset();

    // Resets, then restores `initial` key by key. A value of the wrong kind keeps the
    // default; keys outside the table are carried over in their order. Never fails.
    void loadInitialData(const RecordJson &initial);

    // The table's keys in order (id from the opened record), then the carried-over keys.
    RecordJson serializeData() const;

    // encodeRecord(serializeData()) written straight from the values, without the copy.
    std::string serializeJson() const;

    // Current value of a table key, the carried-over value of another key, or null.
    const RecordJson &value(std::string_view key) const;
    const RecordJson &valueAt(std::size_t index) const { return values_[index]; }

    const RecordJson &carriedOver() const { return carried_; }

    // The change rules. Each returns the table keys whose value changed (none when the
    // change was refused or changed nothing): visitType ignores null, birthDate also
    // recomputes age, the gait map keeps one entry, reals are stored as received. A key outside
    // the table is warned about under korvena.form.
    std::vector<std::string_view> setValue(std::string_view key, const RecordJson &value);

    // One entry of a map key. Flag maps store false for "off" or no value; the gait map
    // instead empties itself before storing an entry and removes an entry switched off.
    // The level map stores a text and removes the entry for null. An unknown key, or one
    // that is no map, is warned about under korvena.form.
    std::vector<std::string_view> setMapEntry(
        std::string_view key, const std::string &entry, const RecordJson &value);

    // Recomputes the age text from birthDate (nothing while it is null); true if it changed.
    bool calculateAge();

private:
    bool store(std::size_t index, RecordJson value);

    std::vector<RecordJson> values_;
    RecordJson carried_ = RecordJson::object();
    Today today_;
};

} // namespace korvena
