/*
 * Tests the record JSON layer. encodeRecord writes compact text in insertion order, keeps a
 * fraction part on reals, and writes UTF-8 text unescaped. decodeRecord accepts only a JSON object
 * and repairs invalid UTF-8. parseRecordDate and formatRecordDate carry a stored date through a
 * fixed millisecond form. Every check compares exact text, so any change in spacing, key order or
 * number format shows here first.
 */
#include "core/record/record_json.h"

#include <gtest/gtest.h>

namespace korvena {
namespace {

TEST(RecordJson, EncodesCompactInKeyOrderWithRealsAndPolishAsIs)
{
    RecordJson record = RecordJson::object();
    record["zeta"] = "Łódź";
    record["alpha"] = nullptr;
    // A real keeps its fraction even when whole, so 3.0 is written as "3.0", while the integer 7
    // below stays "7".
    record["score"] = 3.0;
    record["vas"] = 0.1;
    record["id"] = 7;
    // Nested object keys also keep insertion order, so "Płaskostopie", added first, is written
    // first.
    record["map"] = { { "Płaskostopie", true }, { "Norma", false } };
    record["empty"] = RecordJson::object();
    EXPECT_EQ(encodeRecord(record),
        R"({"zeta":"Łódź","alpha":null,"score":3.0,"vas":0.1,"id":7,)"
        R"("map":{"Płaskostopie":true,"Norma":false},"empty":{}})");
}

TEST(RecordJson, InvalidUtf8IsReplacedAndTheRestKept)
{
    RecordJson record = RecordJson::object();
    // Encoding must not throw on two invalid trailing bytes: each becomes the same three-byte
    // sequence, and the valid "age" entry is written unchanged.
    record["name"] = std::string("Ala\xff\xfe");
    record["age"] = "4 lat";
    std::string text;
    ASSERT_NO_THROW(text = encodeRecord(record));
    EXPECT_EQ(text, "{\"name\":\"Ala\xEF\xBF\xBD\xEF\xBF\xBD\",\"age\":\"4 lat\"}");

    // Decoding applies the same repair, so one bad byte inside a string gives one replacement
    // rather than a failed parse.
    const auto decoded = decodeRecord("{\"name\":\"Ala\xff\",\"age\":\"4 lat\"}");
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)["name"], "Ala\xEF\xBF\xBD");
    EXPECT_EQ((*decoded)["age"], "4 lat");
}

TEST(RecordJson, DecodeKeepsOrderAndRefusesWhatIsNotAnObject)
{
    const auto decoded = decodeRecord(R"({"b":1,"a":2.0})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->begin().key(), "b");
    EXPECT_EQ(encodeRecord(*decoded), R"({"b":1,"a":2.0})");
    // Refused in turn: empty text, an array, a bare string, a truncated object, literal null, and
    // an object preceded by an invalid byte.
    for (const char *text : { "", "[1,2]", "\"tekst\"", "{\"a\":", "null", "\xff{}" })
        EXPECT_FALSE(decodeRecord(text)) << text;
}

struct DateRow {
    const char *name;
    const char *stored;
    const char *written; // nullptr: not a date
};

class RecordDate : public testing::TestWithParam<DateRow> { };

TEST_P(RecordDate, ParsesIsoTextAndWritesLocalMilliseconds)
{
    const DateRow &row = GetParam();
    // A missing millisecond part or a missing time defaults to zero, as the NoMilliseconds and
    // DateOnly rows show. An impossible day such as February 30 is refused rather than rolled
    // over.
    const auto date = parseRecordDate(row.stored);
    if (!row.written) {
        EXPECT_FALSE(date);
        return;
    }
    ASSERT_TRUE(date);
    EXPECT_EQ(formatRecordDate(*date), row.written);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordDate,
    testing::Values(DateRow { "Written", "2018-03-05T00:00:00.000", "2018-03-05T00:00:00.000" },
        DateRow { "NoMilliseconds", "2018-03-05T10:20:30", "2018-03-05T10:20:30.000" },
        DateRow { "DateOnly", "2018-03-05", "2018-03-05T00:00:00.000" },
        DateRow { "WithMilliseconds", "2020-01-20T08:15:00.250", "2020-01-20T08:15:00.250" },
        DateRow { "February30", "2018-02-30T00:00:00.000", nullptr }, DateRow { "Text", "wczoraj", nullptr },
        DateRow { "Empty", "", nullptr }),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace korvena
