/*
 * Checks the age text built from a birth date and today's date, and RecordState's age field. Each
 * parameterised row goes through ageBetween and ageText, which write years, months and days as "N
 * lat, N mc, N dni"; when today's day is smaller, days are borrowed from the month before today's.
 * RecordState gets a function that supplies today. The last two tests check that setting birthDate
 * computes the age, and that loading stored data keeps the stored age text.
 */
#include "core/record/age.h"
#include "core/record/record_state.h"

#include <gtest/gtest.h>

namespace korvena {
namespace {

struct AgeRow {
    const char *name;
    QDate birth;
    QDate today;
    const char *text;
};

class AgeText : public testing::TestWithParam<AgeRow> { };

TEST_P(AgeText, BorrowsDaysFromThePreviousMonth)
{
    const AgeRow &row = GetParam();
    // First row traced: 2024-03-05 minus 2020-01-20 is 4 years, 2 months and -15 days; borrowing
    // February 2024's 29 days gives 14 days and 1 month.
    EXPECT_EQ(ageText(ageBetween(row.birth, row.today)).toStdString(), row.text);
}

// Each case is named from its row, so a failure shows which one; the names must be valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, AgeText,
    testing::Values(
        AgeRow { "March2024Example", QDate(2020, 1, 20), QDate(2024, 3, 5), "4 lat, 1 mc, 14 dni" },
        AgeRow { "Jan31ToFeb1", QDate(2023, 1, 31), QDate(2023, 2, 1), "0 lat, 0 mc, 1 dni" },
        AgeRow { "ExactlySixYears", QDate(2018, 3, 5), QDate(2024, 3, 5), "6 lat, 0 mc, 0 dni" },
        AgeRow { "SameDay", QDate(2024, 3, 5), QDate(2024, 3, 5), "0 lat, 0 mc, 0 dni" },
        AgeRow { "JanuaryBorrowsDecember", QDate(2019, 12, 20), QDate(2024, 1, 5), "4 lat, 0 mc, 16 dni" },
        AgeRow { "MonthBorrowsYear", QDate(2019, 11, 5), QDate(2024, 2, 5), "4 lat, 3 mc, 0 dni" },
        // One borrow of February leaves -2 days; the second borrow makes it the true 29 days.
        AgeRow { "DoubleBorrow", QDate(2023, 1, 31), QDate(2023, 3, 1), "0 lat, 0 mc, 29 dni" },
        AgeRow { "DoubleBorrowLeapYear", QDate(2020, 1, 31), QDate(2024, 3, 1), "4 lat, 0 mc, 30 dni" },
        AgeRow { "BornFeb29", QDate(2020, 2, 29), QDate(2021, 3, 1), "1 lat, 0 mc, 0 dni" }),
    [](const auto &info) { return info.param.name; });

TEST(CalculateAge, RunsWhenTheBirthDateIsPickedAndUsesTheInjectedToday)
{
    // Today is fixed, so the expected text does not depend on the real date.
    RecordState state([] { return QDate(2024, 3, 5); });
    EXPECT_FALSE(state.calculateAge()); // no birth date yet
    EXPECT_EQ(state.value("age"), "");

    const auto changed = state.setValue("birthDate", "2020-01-20T00:00:00.000");
    // setValue reports every key it changed: birthDate first, then the age it derived from it.
    EXPECT_EQ(changed, (std::vector<std::string_view> { "birthDate", "age" }));
    EXPECT_EQ(state.value("birthDate"), "2020-01-20T00:00:00.000");
    EXPECT_EQ(state.value("age"), "4 lat, 1 mc, 14 dni");

    // Clearing the date keeps the last age text.
    state.setValue("birthDate", nullptr);
    EXPECT_TRUE(state.value("birthDate").is_null());
    EXPECT_EQ(state.value("age"), "4 lat, 1 mc, 14 dni");
}

TEST(CalculateAge, RestoringKeepsTheStoredAgeText)
{
    RecordState state([] { return QDate(2024, 3, 5); });
    // The stored age stays even though this today and birth date would give 4 lat, 1 mc, 14 dni.
    state.loadInitialData({ { "birthDate", "2020-01-20T00:00:00.000" }, { "age", "3 lat, 0 mc, 0 dni" } });
    EXPECT_EQ(state.value("age"), "3 lat, 0 mc, 0 dni");
}

} // namespace
} // namespace korvena
