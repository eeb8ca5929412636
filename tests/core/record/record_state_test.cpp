/*
 * Exercises RecordState, the editable copy of one record. loadInitialData restores stored JSON
 * field by field; serializeData and serializeJson write it back in table order; setValue and
 * setMapEntry apply per-kind change rules and return the keys they changed. Loading is lenient: a
 * value of the wrong kind leaves that field's default and keeps the rest. Keys outside the table
 * are carried after the 161 table keys until reset. A setter given an unknown key changes nothing
 * and logs one warning under korvena.form, which FormWarnings captures.
 */
#include "core/record/record_json.h"
#include "core/record/record_state.h"
#include "filled_record.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvena {
namespace {

// Decodes the text, loads it into a fresh state and re-encodes it. A decode failure is recorded as
// a test failure, and the empty object is loaded instead so the helper still returns text.
std::string roundTrip(const std::string &text)
{
    const auto decoded = decodeRecord(text);
    EXPECT_TRUE(decoded);
    RecordState restored;
    restored.loadInitialData(decoded.value_or(RecordJson::object()));
    return encodeRecord(restored.serializeData());
}

TEST(RecordRoundTrip, NewRecordRestoresToTheSameText)
{
    // A default state must be a fixed point: its text survives decode, load and encode byte for
    // byte.
    const std::string text = encodeRecord(RecordState().serializeData());
    EXPECT_EQ(roundTrip(text), text);
}

TEST(RecordRoundTrip, FilledRecordWithPolishTextRestoresExactly)
{
    RecordState state;
    state.loadInitialData(test::filledRecord());
    const std::string text = encodeRecord(state.serializeData());
    // Every value survived the restore, so the text is the filled record itself.
    EXPECT_EQ(text, encodeRecord(test::filledRecord()));
    EXPECT_EQ(roundTrip(text), text);
    // Polish text must pass through unescaped, and the real 2.5 must keep its exact value.
    EXPECT_NE(text.find("Zażółć gęślą jaźń"), std::string::npos);
    EXPECT_NE(text.find("\"processFrustrationTolerance\":2.5"), std::string::npos);
}

TEST(RecordRoundTrip, DirectJsonEqualsEncodedSerialization)
{
    RecordState state;
    RecordJson filled = test::filledRecord();
    // An unknown key with quotes and an invalid byte forces the direct writer to match
    // encodeRecord even for carried-over keys and repaired text.
    filled["zł klucz \"cudzy\""] = std::string("bad\xff");
    state.loadInitialData(filled);
    EXPECT_EQ(state.serializeJson(), encodeRecord(state.serializeData()));
    EXPECT_EQ(RecordState().serializeJson(), encodeRecord(RecordState().serializeData()));
}

TEST(RecordRoundTrip, IntegerRealsComeBackWithAFractionPart)
{
    RecordState state;
    // Integers given for real fields are stored as reals, so 4 comes back as 4.0 and 7.0 stays 7.0
    // after a round trip.
    state.loadInitialData({ { "beightonScore", 4 }, { "painIntensityVas", 7.0 } });
    const std::string text = encodeRecord(state.serializeData());
    EXPECT_NE(text.find("\"beightonScore\":4.0"), std::string::npos);
    EXPECT_NE(text.find("\"painIntensityVas\":7.0"), std::string::npos);
    EXPECT_EQ(roundTrip(text), text);
}

struct BadValueRow {
    const char *name;
    const char *key;
    RecordJson stored; // discarded: the key is left out
};

class RestoreBadValue : public testing::TestWithParam<BadValueRow> { };

TEST_P(RestoreBadValue, LeavesTheDefaultAndKeepsTheRest)
{
    const BadValueRow &row = GetParam();
    RecordJson stored = test::filledRecord();
    // A discarded row value stands for a missing key, so the key is erased instead of overwritten.
    if (row.stored.is_discarded())
        stored.erase(row.key);
    else
        stored[row.key] = row.stored;

    RecordState state;
    state.loadInitialData(stored);
    const RecordJson restored = state.serializeData();
    // The refused field falls back to the defaultValue of its table entry, and every other field
    // must still equal the filled record, so one bad value never spoils its neighbours.
    EXPECT_EQ(restored[row.key], defaultValue(*findRecordField(row.key)));
    for (const auto &[key, value] : restored.items()) {
        if (key != row.key)
            EXPECT_EQ(value, test::filledRecord()[key]) << key;
    }
}

// One or two rows per field kind. Texts refuse null, booleans and objects. Choices refuse numbers,
// and fall back on null or absence even where the default is not null. Grades refuse numbers.
// Reals refuse text and null. Maps refuse text and arrays. Dates refuse impossible days and
// numbers.
INSTANTIATE_TEST_SUITE_P(Kinds, RestoreBadValue,
    testing::Values(BadValueRow { "MissingText", "adoptAge", RecordJson(RecordJson::value_t::discarded) },
        BadValueRow { "NullText", "adoptAge", nullptr }, BadValueRow { "BooleanUnderText", "name", true },
        BadValueRow { "ObjectUnderText", "pregnancy", { { "a", 1 } } },
        BadValueRow { "NumberUnderChoice", "birthType", 2 },
        BadValueRow { "NullChoiceWithDefault", "visitType", nullptr },
        BadValueRow {
            "MissingChoiceWithDefault", "adoptionStatus", RecordJson(RecordJson::value_t::discarded) },
        BadValueRow { "NumberUnderGrade", "atosLeftScale", 3 },
        BadValueRow { "TextUnderReal", "processFrustrationTolerance", "4.5" },
        BadValueRow { "NullReal", "beightonScore", nullptr },
        BadValueRow { "TextUnderMap", "envAdaptations", "Słuchawki wygłuszające" },
        BadValueRow { "ArrayUnderMap", "selectedLevels", { "asd", "asd_2" } },
        BadValueRow { "InvalidDate", "birthDate", "2018-02-30T00:00:00.000" },
        BadValueRow { "NumberUnderDate", "birthDate", 20180305 }),
    [](const auto &info) { return info.param.name; });

TEST(RestoreLeniency, NumberUnderTextKeyBecomesItsText)
{
    RecordState state;
    // Unlike booleans and objects, numbers under text fields are accepted and turned into their
    // text: 4 becomes "4" and 9.5 becomes "9.5".
    state.loadInitialData({ { "prematurityWeeks", 4 }, { "apgarScore", 9.5 }, { "name", "Ola" } });
    EXPECT_EQ(state.value("prematurityWeeks"), "4");
    EXPECT_EQ(state.value("apgarScore"), "9.5");
    EXPECT_EQ(state.value("name"), "Ola");
}

TEST(RestoreLeniency, MapsKeepOnlyEntriesOfTheirValueKindInStoredOrder)
{
    RecordState state;
    // feetArch holds booleans, so the text entry "zly" is dropped; selectedLevels holds texts, so
    // the boolean under adhd is dropped. The entries that remain keep their stored order.
    state.loadInitialData(
        { { "feetArch", { { "Norma", true }, { "zly", "tak" }, { "Płaskostopie", false } } },
            { "selectedLevels", { { "asd", "asd_2" }, { "adhd", true }, { "dcd", "dcd_1" } } } });
    EXPECT_EQ(encodeRecord(state.value("feetArch")), R"({"Norma":true,"Płaskostopie":false})");
    EXPECT_EQ(encodeRecord(state.value("selectedLevels")), R"({"asd":"asd_2","dcd":"dcd_1"})");
}

TEST(RestoreLeniency, NotAnObjectGivesTheDefaults)
{
    RecordState state;
    state.setValue("name", "Ola");
    // Loading a non-object also discards earlier edits: the name set above is gone and every field
    // equals a fresh state.
    state.loadInitialData(RecordJson::array({ 1, 2 }));
    EXPECT_EQ(encodeRecord(state.serializeData()), encodeRecord(RecordState().serializeData()));
}

TEST(CarriedOverKeys, StayInOrderAfterTheTableAcrossTwoSaves)
{
    // finalNotes, therapeuticGoals and aaa are outside the table; id is a table field, set here to
    // check it survives two saves.
    RecordJson stored = RecordJson::object();
    stored["finalNotes"] = "notatka";
    stored["id"] = 12;
    stored["name"] = "Ola";
    stored["therapeuticGoals"] = { "cel 1", "cel 2" };
    stored["aaa"] = 1.5;

    RecordState first;
    first.loadInitialData(stored);
    // The first save is re-decoded, so the second state loads from text; carried-over keys must
    // survive a full save and reload.
    const auto saved = decodeRecord(encodeRecord(first.serializeData()));
    ASSERT_TRUE(saved);
    RecordState second;
    second.loadInitialData(*saved);
    second.setValue("name", "Ola Nowak");
    const RecordJson record = second.serializeData();

    // 161 table keys plus the three carried-over ones, which follow the table in stored order, not
    // sorted.
    ASSERT_EQ(record.size(), 164u);
    EXPECT_EQ(record["id"], 12);
    EXPECT_EQ(record["name"], "Ola Nowak");
    std::vector<std::string> tail;
    for (const auto &[key, value] : record.items())
        tail.push_back(key);
    // Removing the 161 table keys leaves only the carried-over tail.
    tail.erase(tail.begin(), tail.begin() + 161);
    EXPECT_EQ(tail, (std::vector<std::string> { "finalNotes", "therapeuticGoals", "aaa" }));
    // Carried-over values keep their JSON kind, an array or a real here, with no table rule
    // applied.
    EXPECT_EQ(encodeRecord(second.value("therapeuticGoals")), R"(["cel 1","cel 2"])");
    EXPECT_EQ(encodeRecord(second.value("aaa")), "1.5");
}

TEST(CarriedOverKeys, ResetForgetsThemAndTheId)
{
    RecordState state;
    state.loadInitialData({ { "id", 3 }, { "finalNotes", "x" } });
    // reset drops carried-over keys and returns id to null, leaving exactly the 161 table fields.
    state.reset();
    EXPECT_EQ(state.serializeData().size(), 161u);
    EXPECT_TRUE(state.value("id").is_null());
}

TEST(ChangeRules, VisitTypeIgnoresNullOtherChoicesClear)
{
    RecordState state;
    // visitType refuses null and keeps its default; an empty return means no key changed. Other
    // choices such as adoptionStatus below accept null and clear.
    EXPECT_TRUE(state.setValue("visitType", nullptr).empty());
    EXPECT_EQ(state.value("visitType"), "Diagnoza pierwszorazowa");
    EXPECT_FALSE(state.setValue("visitType", "Kontrola").empty());
    EXPECT_EQ(state.value("visitType"), "Kontrola");

    state.setValue("adoptionStatus", nullptr);
    EXPECT_TRUE(state.value("adoptionStatus").is_null());
    state.setValue("atosLeftScale", "2");
    EXPECT_EQ(state.value("atosLeftScale"), "2");
    // Grades accept only text, so the number 2 returns no changed key and the stored "2" stays.
    EXPECT_TRUE(state.setValue("atosLeftScale", 2).empty());
}

TEST(ChangeRules, RealsAreStoredAsReceived)
{
    RecordState state;
    // A change reports its own key once. 7.25 is stored as received, and the integer 9 becomes the
    // real 9.0.
    EXPECT_EQ(
        state.setValue("painIntensityVas", 7.25), (std::vector<std::string_view> { "painIntensityVas" }));
    state.setValue("beightonScore", 9);
    EXPECT_EQ(encodeRecord(state.value("painIntensityVas")), "7.25");
    EXPECT_EQ(encodeRecord(state.value("beightonScore")), "9.0");
    // Reals refuse text. Setting a value equal to the stored one also returns no changed key.
    EXPECT_TRUE(state.setValue("beightonScore", "5").empty());
    EXPECT_TRUE(state.setValue("beightonScore", 9.0).empty()); // unchanged
}

TEST(ChangeRules, TextsAreNeverNullAndIdIsNotEditable)
{
    RecordState state;
    state.setValue("name", "Ola");
    // Null under a text field stores the empty string, never null, and a number is stored as its
    // text.
    state.setValue("name", nullptr);
    EXPECT_EQ(state.value("name"), "");
    state.setValue("apgarScore", 8);
    EXPECT_EQ(state.value("apgarScore"), "8");
    // id cannot be set by editing, and a key outside the table returns no change.
    EXPECT_TRUE(state.setValue("id", 5).empty());
    EXPECT_TRUE(state.value("id").is_null());
    EXPECT_TRUE(state.setValue("notAKey", "x").empty());
}

TEST(ChangeRules, InvalidBirthDateIsRefused)
{
    // The constructor takes a callable returning the current date, so the test does not depend on
    // the clock. A refused birth date leaves birthDate null and age empty.
    RecordState state([] { return QDate(2024, 3, 5); });
    EXPECT_TRUE(state.setValue("birthDate", "nie data").empty());
    EXPECT_TRUE(state.value("birthDate").is_null());
    EXPECT_EQ(state.value("age"), "");
}

TEST(GaitMap, HoldsAtMostOneEntry)
{
    RecordState state;
    // observedGaitDefects holds at most one true entry: selecting a second defect replaces the
    // first rather than adding to it.
    state.setMapEntry("observedGaitDefects", "chod_na_palcach", true);
    state.setMapEntry("observedGaitDefects", "chod_marynarski", true);
    EXPECT_EQ(encodeRecord(state.value("observedGaitDefects")), R"({"chod_marynarski":true})");
    // Switching off a defect that is not selected changes nothing.
    EXPECT_TRUE(state.setMapEntry("observedGaitDefects", "chod_na_palcach", false).empty());
    // Switching off the selected defect empties the map instead of storing false.
    state.setMapEntry("observedGaitDefects", "chod_marynarski", false);
    EXPECT_EQ(encodeRecord(state.value("observedGaitDefects")), "{}");

    // Setting the whole map at once keeps only the last true entry and drops the false ones, so a,
    // b, c gives just b.
    state.setValue("observedGaitDefects", { { "a", true }, { "b", true }, { "c", false } });
    EXPECT_EQ(encodeRecord(state.value("observedGaitDefects")), R"({"b":true})");
}

TEST(MapToggles, FlagMapsStoreFalseInsteadOfRemoving)
{
    RecordState state;
    for (const char *key : { "envAdaptations", "feetArch", "romContractures", "selectedDiseases" }) {
        SCOPED_TRACE(key);
        // Turning an entry on reports the map's key. Switching it off stores false rather than
        // removing it, and null also stores false.
        EXPECT_EQ(
            state.setMapEntry(key, "Gryzaki terapeutyczne", true), (std::vector<std::string_view> { key }));
        state.setMapEntry(key, "Norma", true);
        state.setMapEntry(key, "Gryzaki terapeutyczne", false);
        EXPECT_EQ(encodeRecord(state.value(key)), R"({"Gryzaki terapeutyczne":false,"Norma":true})");
        state.setMapEntry(key, "Norma", nullptr); // no value reported
        EXPECT_EQ(encodeRecord(state.value(key)), R"({"Gryzaki terapeutyczne":false,"Norma":false})");
    }
}

TEST(MapToggles, LevelMapStoresTextsAndKeepsThemWhenTheDiseaseIsCleared)
{
    RecordState state;
    // Clearing a disease leaves its level in place, because the two maps are kept independently.
    state.setMapEntry("selectedDiseases", "asd", true);
    state.setMapEntry("selectedLevels", "asd", "asd_2");
    state.setMapEntry("selectedDiseases", "asd", false);
    EXPECT_EQ(encodeRecord(state.value("selectedLevels")), R"({"asd":"asd_2"})");
    // selectedLevels holds texts, so a boolean is refused, while null removes the entry.
    EXPECT_TRUE(state.setMapEntry("selectedLevels", "asd", true).empty());
    state.setMapEntry("selectedLevels", "asd", nullptr);
    EXPECT_EQ(encodeRecord(state.value("selectedLevels")), "{}");
    // A map entry on a text field is refused.
    EXPECT_TRUE(state.setMapEntry("name", "x", true).empty());
}

// Warnings of one category, caught for the length of a test.
class FormWarnings {
public:
    // The constructor installs the handler and keeps the previous one, which the destructor
    // restores, so an instance must outlive the call under test. Only QtWarningMsg messages in
    // category korvena.form are stored, and nothing is passed on to the previous handler.
    FormWarnings() { previous_ = qInstallMessageHandler(&FormWarnings::handle); }
    ~FormWarnings() { qInstallMessageHandler(previous_); }
    static std::vector<std::string> &caught()
    {
        // A function-local static list serves every instance, because the handler is a plain
        // function with no object; tests clear it before each capture.
        static std::vector<std::string> all;
        return all;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // context.category may be null, so it is checked before it is compared.
        if (type == QtWarningMsg && context.category && std::string_view(context.category) == "korvena.form")
            caught().push_back(message.toStdString());
    }
    QtMessageHandler previous_;
};

struct RefusedKey {
    const char *name;
    std::function<std::vector<std::string_view>(RecordState &)> change;
    const char *warned;
};

class RefusedKeys : public testing::TestWithParam<RefusedKey> { };

// A misspelt key changes nothing and says so under the form's category.
TEST_P(RefusedKeys, ChangeNothingAndWarn)
{
    RecordState state;
    const std::string before = state.serializeJson();
    // The list is cleared before the capture starts, so a warning left by an earlier test cannot
    // be counted here.
    FormWarnings::caught().clear();
    FormWarnings warnings;
    // The refused call must return no changed key, leave the JSON identical, and log exactly one
    // warning that names the bad key.
    EXPECT_TRUE(GetParam().change(state).empty());
    EXPECT_EQ(state.serializeJson(), before);
    ASSERT_EQ(FormWarnings::caught().size(), 1u);
    EXPECT_NE(FormWarnings::caught()[0].find(GetParam().warned), std::string::npos)
        << FormWarnings::caught()[0];
}

// The third row uses a real key of the wrong kind: a map entry on a text field warns just as an
// unknown key does.
INSTANTIATE_TEST_SUITE_P(Rows, RefusedKeys,
    testing::Values(RefusedKey { "value_of_unknown_key",
                        [](RecordState &s) { return s.setValue("atosLeftScal", "2"); }, "atosLeftScal" },
        RefusedKey { "entry_of_unknown_key",
            [](RecordState &s) { return s.setMapEntry("feetArc", "Norma", true); }, "feetArc" },
        RefusedKey {
            "entry_of_a_text_key", [](RecordState &s) { return s.setMapEntry("name", "x", true); }, "name" }),
    [](const testing::TestParamInfo<RefusedKey> &info) { return std::string(info.param.name); });

TEST(RefusedKeys, KnownKeysDoNotWarn)
{
    RecordState state;
    FormWarnings::caught().clear();
    FormWarnings warnings;
    state.setValue("visitType", nullptr); // refused by its rule, which is no fault
    // A valid map entry on a known key logs nothing either.
    state.setMapEntry("feetArch", "Norma", true);
    EXPECT_TRUE(FormWarnings::caught().empty());
}

} // namespace
} // namespace korvena
