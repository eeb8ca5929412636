/*
 * Tests RecordView, a read-only accessor over a stored record, against every shape a stored value
 * can take. text returns only string values. shown writes any non-null value as text, and
 * containers as JSON. choice returns only strings. level parses a whole number from text or an
 * integer. The map readers skip entries of the wrong kind. A sweep puts malformed values under
 * every table key, and as the record itself, and requires that no reader throws. A key in neither
 * the table nor recordExtraKeys logs a warning under korvena.form.
 */
#include "core/record/log_capture.h"
#include "core/record/record_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace korvena {
namespace {

using test::LogCapture;

RecordJson parsed(const char *text)
{
    return RecordJson::parse(text);
}

// ---- text and shown: one row per kind of stored value ----

struct ValueCase {
    const char *name;
    RecordJson record;
    QString text; // text("name")
    std::optional<QString> shown; // shown("name")
    std::optional<QString> choice; // choice("name")
};

class RecordViewValueTest : public ::testing::TestWithParam<ValueCase> { };

TEST_P(RecordViewValueTest, ReadsTheValueByItsKind)
{
    const ValueCase &c = GetParam();
    const RecordView view(c.record);
    EXPECT_EQ(view.text("name"), c.text);
    EXPECT_EQ(view.textUtf8("name"), c.text.toStdString());
    EXPECT_EQ(view.shown("name"), c.shown);
    EXPECT_EQ(view.shownOr("name", QStringLiteral("brak")), c.shown.value_or(QStringLiteral("brak")));
    EXPECT_EQ(view.choice("name"), c.choice);
    // has is true exactly when shown has a value, so an empty string counts as present, while null
    // and an absent key do not.
    EXPECT_EQ(view.has("name"), c.shown.has_value());
}

// EmptyText expects QString() from all three readers: present but empty. Invalid bytes inside a
// nested map are repaired when shown writes it. The last three rows show that a record which is
// not an object reads as if every key were absent.
INSTANTIATE_TEST_SUITE_P(Cases, RecordViewValueTest,
    ::testing::Values(ValueCase { "Text", parsed(R"({"name":"Zofia Łęcka"})"), QStringLiteral("Zofia Łęcka"),
                          QStringLiteral("Zofia Łęcka"), QStringLiteral("Zofia Łęcka") },
        ValueCase { "EmptyText", parsed(R"({"name":""})"), QString(), QString(), QString() },
        ValueCase { "Null", parsed(R"({"name":null})"), QString(), std::nullopt, std::nullopt },
        ValueCase { "Absent", parsed(R"({"age":"7 lat"})"), QString(), std::nullopt, std::nullopt },
        ValueCase { "Integer", parsed(R"({"name":3})"), QString(), QStringLiteral("3"), std::nullopt },
        ValueCase { "Real", parsed(R"({"name":2.5})"), QString(), QStringLiteral("2.5"), std::nullopt },
        ValueCase {
            "Boolean", parsed(R"({"name":false})"), QString(), QStringLiteral("false"), std::nullopt },
        ValueCase { "Map", parsed(R"({"name":{"b":1,"a":"ż"}})"), QString(),
            QStringLiteral("{\"b\":1,\"a\":\"ż\"}"), std::nullopt },
        ValueCase {
            "List", parsed(R"({"name":[1,"x"]})"), QString(), QStringLiteral("[1,\"x\"]"), std::nullopt },
        ValueCase { "BadUtf8InsideAMap", RecordJson { { "name", { { "a", std::string("\xff") } } } },
            QString(), QStringLiteral("{\"a\":\"\uFFFD\"}"), std::nullopt },
        ValueCase { "RecordIsAList", parsed(R"(["name"])"), QString(), std::nullopt, std::nullopt },
        ValueCase { "RecordIsAText", RecordJson("name"), QString(), std::nullopt, std::nullopt },
        ValueCase { "RecordIsNull", RecordJson(), QString(), std::nullopt, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- levels: the engine's reading of a scale ----

struct LevelCase {
    const char *name;
    RecordJson value;
    std::int64_t level;
};

class RecordViewLevelTest : public ::testing::TestWithParam<LevelCase> { };

TEST_P(RecordViewLevelTest, ReadsAWholeNumberOrZero)
{
    const LevelCase &c = GetParam();
    // Each row is read both through a view and directly with recordLevel, and the two must agree.
    const RecordJson record = { { "praxisScale", c.value } };
    EXPECT_EQ(RecordView(record).level("praxisScale"), c.level);
    EXPECT_EQ(recordLevel(c.value), c.level);
}

// Only decimal digits with an optional sign parse, so "+3" gives 3 and "007" gives 7. Whitespace,
// a fraction, a word, a bare sign or out-of-range text give 0, as do reals, booleans, null and
// objects. Integers pass through, but an unsigned value above the signed 64-bit maximum gives 0
// rather than wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, RecordViewLevelTest,
    ::testing::Values(LevelCase { "Digit", "3", 3 }, LevelCase { "Plus", "+3", 3 },
        LevelCase { "Minus", "-2", -2 }, LevelCase { "LeadingZero", "007", 7 }, LevelCase { "Integer", 4, 4 },
        LevelCase { "NegativeInteger", -4, -4 }, LevelCase { "Real", 2.5, 0 },
        LevelCase { "RealText", "3.0", 0 }, LevelCase { "Blank", " 3", 0 }, LevelCase { "Empty", "", 0 },
        LevelCase { "SignOnly", "-", 0 }, LevelCase { "Word", "trzy", 0 },
        LevelCase { "Int64Max", "9223372036854775807", std::numeric_limits<std::int64_t>::max() },
        LevelCase { "Int64Min", "-9223372036854775808", std::numeric_limits<std::int64_t>::min() },
        LevelCase { "TooLargeText", "9223372036854775808", 0 },
        LevelCase { "TooLargeUnsigned", std::numeric_limits<std::uint64_t>::max(), 0 },
        LevelCase { "Boolean", true, 0 }, LevelCase { "Null", nullptr, 0 },
        LevelCase { "Map", RecordJson::object(), 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordViewLevel, AbsentKeyIsZero)
{
    const RecordJson record = RecordJson::object();
    // An absent key reads as level 0, the same as an unreadable value.
    EXPECT_EQ(RecordView(record).level("praxisScale"), 0);
}

// ---- maps ----

struct MapCase {
    const char *name;
    RecordJson record;
    bool adhdFlag; // flag("selectedDiseases", "ADHD")
    std::vector<std::pair<QString, bool>> flags; // flags("selectedDiseases")
    std::optional<QString> autismLevel; // entry("selectedLevels", "Autyzm")
};

class RecordViewMapTest : public ::testing::TestWithParam<MapCase> { };

TEST_P(RecordViewMapTest, ReadsFlagsAndEntries)
{
    const MapCase &c = GetParam();
    const RecordView view(c.record);
    // flag is true only for a boolean true. flags lists boolean entries, false ones included, in
    // stored order and skips the rest. entry writes any non-null value as text.
    EXPECT_EQ(view.flag("selectedDiseases", "ADHD"), c.adhdFlag);
    EXPECT_EQ(view.flags("selectedDiseases"), c.flags);
    EXPECT_EQ(view.entry("selectedLevels", "Autyzm"), c.autismLevel);
}

// A map stored as a list, as a text or not at all reads as empty rather than failing.
INSTANTIATE_TEST_SUITE_P(Cases, RecordViewMapTest,
    ::testing::Values(MapCase { "InStoredOrder",
                          parsed(R"({"selectedDiseases":{"Epilepsja":false,"ADHD":true,"Autyzm":true},
                       "selectedLevels":{"Autyzm":"poziom 2"}})"),
                          true,
                          { { QStringLiteral("Epilepsja"), false }, { QStringLiteral("ADHD"), true },
                              { QStringLiteral("Autyzm"), true } },
                          QStringLiteral("poziom 2") },
        MapCase { "NonBooleanFlagsSkipped",
            parsed(R"({"selectedDiseases":{"ADHD":"true","Autyzm":1,"Tiki":true}})"), false,
            { { QStringLiteral("Tiki"), true } }, std::nullopt },
        MapCase { "FalseFlag", parsed(R"({"selectedDiseases":{"ADHD":false}})"), false,
            { { QStringLiteral("ADHD"), false } }, std::nullopt },
        MapCase { "NullEntry", parsed(R"({"selectedLevels":{"Autyzm":null}})"), false, {}, std::nullopt },
        MapCase { "NumberEntryShownAsJson", parsed(R"({"selectedLevels":{"Autyzm":2}})"), false, {},
            QStringLiteral("2") },
        MapCase { "MapsAreLists", parsed(R"({"selectedDiseases":["ADHD"],"selectedLevels":["Autyzm"]})"),
            false, {}, std::nullopt },
        MapCase { "MapsAreTexts", parsed(R"({"selectedDiseases":"ADHD","selectedLevels":"Autyzm"})"), false,
            {}, std::nullopt },
        MapCase { "MapsAbsent", RecordJson::object(), false, {}, std::nullopt }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the row id and the hypotheses list ----

TEST(RecordViewId, OnlyAJsonIntegerIsAnId)
{
    // Only a JSON integer counts: the text "42", the real 4.2 and null all give nullopt.
    const auto idOf = [](const char *text) {
        const RecordJson record = parsed(text);
        return RecordView(record).integer("id");
    };
    EXPECT_EQ(idOf(R"({"id":42})"), 42);
    EXPECT_EQ(idOf(R"({"id":"42"})"), std::nullopt);
    EXPECT_EQ(idOf(R"({"id":4.2})"), std::nullopt);
    EXPECT_EQ(idOf(R"({"id":null})"), std::nullopt);
}

TEST(RecordViewList, OnlyAListIsAList)
{
    const RecordJson listed = parsed(R"({"diagnosticHypotheses":[{"conditionName":"x"}]})");
    // list returns a pointer to the stored array or null, so callers must check it; a map under
    // the key gives null.
    ASSERT_NE(RecordView(listed).list("diagnosticHypotheses"), nullptr);
    EXPECT_EQ(RecordView(listed).list("diagnosticHypotheses")->size(), 1u);
    const RecordJson map = parsed(R"({"diagnosticHypotheses":{"a":1}})");
    EXPECT_EQ(RecordView(map).list("diagnosticHypotheses"), nullptr);
}

// ---- no value of any kind under any key makes a reader throw ----

struct MalformedCase {
    const char *name;
    RecordJson value; // under every key, and as the record itself
};

class RecordViewMalformedTest : public ::testing::TestWithParam<MalformedCase> { };

TEST_P(RecordViewMalformedTest, NoReaderThrowsOnAnyKey)
{
    const RecordJson &wrong = GetParam().value;
    RecordJson record = RecordJson::object();
    // The same wrong value goes under every table key. Then both that record and the bare value
    // are read, so every reader meets the value inside a record and also a record that is not an
    // object.
    for (const RecordField &field : recordFields())
        record[std::string(field.key)] = wrong;
    for (const RecordJson &candidate : { record, wrong }) {
        const RecordView view(candidate);
        for (const RecordField &field : recordFields()) {
            EXPECT_NO_THROW({
                (void)view.value(field.key);
                (void)view.has(field.key);
                (void)view.text(field.key);
                (void)view.shown(field.key);
                (void)view.choice(field.key);
                (void)view.level(field.key);
                (void)view.integer(field.key);
                (void)view.flag(field.key, "ADHD");
                (void)view.flags(field.key);
                (void)view.entry(field.key, "Autyzm");
                (void)view.list(field.key);
            }) << field.key;
        }
    }
}

// gtest would print a bare JSON value with the throwing dump(); the rows carry names instead.
INSTANTIATE_TEST_SUITE_P(Values, RecordViewMalformedTest,
    ::testing::Values(MalformedCase { "Null", RecordJson() }, MalformedCase { "Boolean", RecordJson(true) },
        MalformedCase { "Negative", RecordJson(-1) }, MalformedCase { "HugeReal", RecordJson(1e300) },
        MalformedCase { "HugeUnsigned", RecordJson(std::numeric_limits<std::uint64_t>::max()) },
        MalformedCase { "BadUtf8Text", RecordJson(std::string("\xc3\x28\xff")) },
        MalformedCase { "List", RecordJson::array({ 1, "x", nullptr }) },
        MalformedCase { "MapWithBadUtf8", RecordJson { { "ADHD", std::string("\xff") }, { "Autyzm", 3 } } },
        MalformedCase { "NestedMap", RecordJson { { "ADHD", { { "deep", RecordJson::array() } } } } }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- keys outside the record ----

struct KeyCase {
    const char *name;
    const char *key;
    bool warns;
};

class RecordViewKeyTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(RecordViewKeyTest, AKeyNoRecordCarriesIsLogged)
{
    const KeyCase &c = GetParam();
    const RecordJson record = parsed(R"({"misspeltKey":"x"})");
    // LogCapture keeps the korvena.form lines written while it lives. Reading a key the record
    // does not carry is not enough to warn: only a key outside both the field table and the extra
    // keys warns, with the fixed prefix followed by the key.
    LogCapture log("korvena.form");
    (void)RecordView(record).text(c.key);
    if (c.warns)
        EXPECT_EQ(log.lines(),
            QStringList { QStringLiteral("Nieznany klucz rekordu: ") + QString::fromUtf8(c.key) });
    else
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    // isKnownRecordKey must agree with the log: a key is known exactly when no warning is written.
    EXPECT_EQ(isKnownRecordKey(c.key), !c.warns);
}

// Matching is exact and case-sensitive, and the empty key is unknown. clinicalConclusions is known
// even though findRecordField does not find it.
INSTANTIATE_TEST_SUITE_P(Cases, RecordViewKeyTest,
    ::testing::Values(KeyCase { "FormField", "atosLeftScale", false }, KeyCase { "RowId", "id", false },
        KeyCase { "SummaryNote", "clinicalConclusions", false },
        KeyCase { "ExportedHypotheses", "diagnosticHypotheses", false },
        KeyCase { "CardOnly", "psychosexualDev", false }, KeyCase { "Misspelt", "atosLeftScal", true },
        KeyCase { "StoredButUnknown", "misspeltKey", true }, KeyCase { "CaseMatters", "AtosLeftScale", true },
        KeyCase { "Empty", "", true }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordViewKeys, ExtraKeysAreNotFormFields)
{
    // The extra keys and the field table must not overlap, so each known key comes from exactly
    // one of the two lists.
    for (const std::string_view key : recordExtraKeys())
        EXPECT_FALSE(findRecordField(key)) << key;
}

} // namespace
} // namespace korvena
