/*
 * Fuzzes the round trip of a stored record text. Bytes that decode are loaded into a form state
 * with a fixed date, then serialized, decoded and loaded into a second state. The second state's
 * serialization must equal the first, so loading a serialized record changes nothing.
 */
#include "fuzz_targets.h"

#include "core/record/record_json.h"
#include "core/record/record_state.h"

#include <QDate>

#include <string_view>

namespace korvena::fuzz {

// A stored or restored record text: decoded, loaded into the form's state, serialized again.
int recordRestore(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto record = decodeRecord(text);
    if (!record)
        return 0;
    check(record->is_object(), "a decoded record is a JSON object");
    // Both states get the same date, so any difference between the two serializations comes from
    // the record and not from the clock.
    const auto today = [] { return QDate(2024, 6, 1); };
    RecordState state(today);
    state.loadInitialData(*record);
    const std::string once = state.serializeJson();
    check(once == encodeRecord(state.serializeData()), "the direct serialization equals the copied one");
    const auto again = decodeRecord(once);
    check(again && again->is_object(), "a serialized record decodes as an object");
    RecordState second(today);
    second.loadInitialData(*again);
    check(second.serializeJson() == once, "restoring a serialized record changes nothing");
    return 0;
}

} // namespace korvena::fuzz
