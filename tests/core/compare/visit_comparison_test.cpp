/*
 * Tests VisitComparison's model without the PDF. changeBetween marks a step by the key's
 * direction. build orders the visits, makes one Row per compared key with one Cell per visit, sums
 * grades per discipline and adds one risk row per hypothesis. The helpers for row times, visit
 * labels and name keys are also covered. Each test builds visits directly and finds rows by key
 * through rowOf.
 */
#include "core/compare/visit_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace korvena;
using namespace korvena::compare;

namespace {

// Id 0 on every visit leaves the ordering to the dates and, for equal dates, to the order given.
Visit visitOn(const QString &date, RecordJson record)
{
    return { 0, QDateTime::fromString(date, Qt::ISODate), std::move(record) };
}

// Finds a row by key with a linear search; a missing key is reported as a failure that names the
// key.
const Row &rowOf(const VisitComparison &c, const QString &key)
{
    const auto it
        = std::find_if(c.rows().begin(), c.rows().end(), [&](const Row &r) { return r.key == key; });
    EXPECT_NE(it, c.rows().end()) << key.toStdString();
    return *it;
}

// One row of the change table; nullopt stands for a value the visit does not hold.
struct MarkCase {
    const char *name;
    std::optional<double> previous;
    std::optional<double> current;
    Better better;
    Change expected;
};

class ChangeMarks : public ::testing::TestWithParam<MarkCase> { };

TEST_P(ChangeMarks, FollowTheKeysDirection)
{
    const MarkCase &c = GetParam();
    EXPECT_EQ(changeBetween(c.previous, c.current, c.better), c.expected);
}

// Zero is a value like any other, so 0 to 0 is Same, not None. A missing value on either side
// gives None whatever the direction.
INSTANTIATE_TEST_SUITE_P(Table, ChangeMarks,
    ::testing::Values(MarkCase { "gradeFalls", 3, 1, Better::Lower, Change::Better },
        MarkCase { "gradeRises", 1, 2, Better::Lower, Change::Worse },
        MarkCase { "gradeStays", 2, 2, Better::Lower, Change::Same },
        MarkCase { "zeroStaysZero", 0, 0, Better::Lower, Change::Same },
        MarkCase { "independenceRises", 2, 4, Better::Higher, Change::Better },
        MarkCase { "independenceFalls", 5, 3, Better::Higher, Change::Worse },
        MarkCase { "independenceStays", 3, 3, Better::Higher, Change::Same },
        MarkCase { "missingBefore", std::nullopt, 2, Better::Lower, Change::None },
        MarkCase { "missingNow", 2, std::nullopt, Better::Lower, Change::None },
        MarkCase { "missingBoth", std::nullopt, std::nullopt, Better::Higher, Change::None }),
    [](const auto &info) { return std::string(info.param.name); });

// A misspelt key would compare nothing and fold away unseen.
TEST(VisitComparison, EveryComparedKeyIsANumericKeyOfTheRecord)
{
    // Each compared key must exist in the record's field table and be of a kind that carries a
    // number: grade, choice or real.
    for (const ComparedKey &key : comparedKeys()) {
        const RecordField *field = findRecordField(key.key);
        ASSERT_NE(field, nullptr) << key.key;
        EXPECT_TRUE(field->kind == FieldKind::Grade || field->kind == FieldKind::Choice
            || field->kind == FieldKind::Real)
            << key.key;
    }
}

// Absent keys of older records, through the whole table: "–" and never a change.
TEST(VisitComparison, AbsentKeysShowADashAndNoChange)
{
    // Moro holds 3, null, 1 and "abc". Beighton holds 5, nothing, 4 and 4.
    const auto c = VisitComparison::build({
        visitOn("2024-01-10T09:00:00", { { "moroScale", "3" }, { "beightonScore", 5.0 } }),
        visitOn("2024-03-10T09:00:00", { { "moroScale", nullptr } }), // older form: no Beighton key
        visitOn("2024-06-10T09:00:00", { { "moroScale", "1" }, { "beightonScore", 4.0 } }),
        visitOn("2024-09-10T09:00:00", { { "moroScale", "abc" }, { "beightonScore", 4.0 } }),
    });
    const Row &moro = rowOf(c, "moroScale");
    ASSERT_EQ(moro.cells.size(), 4u);
    EXPECT_EQ(moro.cells[1].text, "–");
    EXPECT_EQ(moro.cells[2].text, "1");
    EXPECT_EQ(moro.cells[3].text, "–"); // a code that is no grade is no value
    for (const Cell &cell : moro.cells)
        EXPECT_EQ(cell.change, Change::None);
    // Moro holds both 3 and 1, but never in neighbouring visits. No cell therefore carries a mark,
    // and the row counts as unchanged.
    EXPECT_FALSE(moro.changed());

    const Row &beighton = rowOf(c, "beightonScore");
    EXPECT_EQ(beighton.cells[1].text, "–");
    EXPECT_EQ(beighton.cells[2].change, Change::None);
    // The third visit's 4 follows a gap, so it gets None; the fourth compares 4 with 4, which is
    // Same.
    EXPECT_EQ(beighton.cells[3].change, Change::Same);

    // A key no visit holds folds away like one that never changed.
    EXPECT_FALSE(rowOf(c, "atosLeftScale").changed());
}

TEST(VisitComparison, MarksEachVisitAgainstTheOneBefore)
{
    // Tactile goes 3, 2, 2; eating goes 2, 4, 3; VAS goes 6, 6.5, 2.
    const auto c = VisitComparison::build({
        visitOn("2024-01-10T09:00:00",
            { { "tactileDefensivenessScale", "3" }, { "adlEatingLevel", "2" }, { "painIntensityVas", 6.0 } }),
        visitOn("2024-02-10T09:00:00",
            { { "tactileDefensivenessScale", "2" }, { "adlEatingLevel", "4" }, { "painIntensityVas", 6.5 } }),
        visitOn("2024-03-10T09:00:00",
            { { "tactileDefensivenessScale", "2" }, { "adlEatingLevel", "3" }, { "painIntensityVas", 2.0 } }),
    });
    const Row &tactile = rowOf(c, "tactileDefensivenessScale");
    // The first visit has nothing before it, so it never carries a mark.
    EXPECT_EQ(tactile.cells[0].change, Change::None);
    EXPECT_EQ(tactile.cells[1].change, Change::Better);
    EXPECT_EQ(tactile.cells[2].change, Change::Same);
    EXPECT_TRUE(tactile.changed());

    const Row &eating = rowOf(c, "adlEatingLevel"); // independence: higher is better
    EXPECT_EQ(eating.better, Better::Higher);
    EXPECT_EQ(eating.cells[1].change, Change::Better);
    EXPECT_EQ(eating.cells[2].change, Change::Worse);

    const Row &vas = rowOf(c, "painIntensityVas");
    // Reals are shown with a decimal comma. Lower pain is better, so the rise to 6.5 is Worse and
    // the fall to 2 is Better.
    EXPECT_EQ(vas.cells[1].text, "6,5");
    EXPECT_EQ(vas.cells[1].change, Change::Worse);
    EXPECT_EQ(vas.cells[2].change, Change::Better);
}

TEST(VisitComparison, OrdersVisitsByDateWithUnknownDatesLast)
{
    std::vector<Visit> visits;
    for (const auto &[date, type] :
        std::vector<std::pair<QString, const char *>> { { "2024-05-01T10:00:00", "c" }, { "", "x" },
            { "2023-12-24T08:30:00", "a" }, { "2024-02-01T10:00:00", "b" }, { "", "y" } })
        visits.push_back(visitOn(date, { { "visitType", type } }));
    const auto c = VisitComparison::build(std::move(visits));
    std::string order;
    for (const Visit &v : c.visits())
        order += visitTypeOf(v).toStdString();
    // a, b and c come in date order. x and y have no date, so they follow in the order they were
    // given.
    EXPECT_EQ(order, "abcxy");
    // A dated visit is labelled dd.MM.yyyy. One without a date is labelled "Wizyta" with its
    // 1-based position.
    EXPECT_EQ(visitLabel(c.visits()[0], 0), "24.12.2023");
    EXPECT_EQ(visitLabel(c.visits()[4], 4), "Wizyta 5");

    // Rows stored in the same millisecond come in the order they were stored (by id), whatever the
    // order they were read in.
    const QDateTime same = QDateTime::fromString("2024-01-01T10:00:00.123", Qt::ISODateWithMs);
    // Ids 9 and 4 share one instant; id 4 comes first, though it was given second.
    const auto tie = VisitComparison::build(
        { { 9, same, { { "visitType", "later" } } }, { 4, same, { { "visitType", "first" } } } });
    EXPECT_EQ(visitTypeOf(tie.visits()[0]), "first");
}

TEST(VisitComparison, RowTimeStampsParseWithMicroseconds)
{
    // The stored microseconds are kept to milliseconds, so .123456 gives the same time as .123.
    EXPECT_EQ(
        parseRowTime("2024-03-05T14:03:22.123456"), QDateTime(QDate(2024, 3, 5), QTime(14, 3, 22, 123)));
    EXPECT_EQ(parseRowTime("2024-03-05T14:03:22.123"), QDateTime(QDate(2024, 3, 5), QTime(14, 3, 22, 123)));
    EXPECT_EQ(parseRowTime("2024-03-05T14:03:22"), QDateTime(QDate(2024, 3, 5), QTime(14, 3, 22)));
    // Text that is no timestamp yields an invalid QDateTime, not an error.
    EXPECT_FALSE(parseRowTime("wczoraj").isValid());
}

TEST(VisitComparison, SumsGradesPerDisciplineAndLeavesGapsForVisitsWithoutThem)
{
    // The first visit sums ATOS 2 and Moro 3 to 5 in the reflex discipline and holds praxis 4.
    // Eating level 5 counts in no sum. The second visit holds only ATOS 1.
    const auto c = VisitComparison::build({
        visitOn("2024-01-10T09:00:00",
            { { "atosLeftScale", "2" }, { "moroScale", "3" }, { "praxisScale", "4" },
                { "adlEatingLevel", "5" } }),
        visitOn("2024-02-10T09:00:00", { { "atosLeftScale", "1" } }),
    });
    std::map<QString, std::vector<std::optional<double>>> sums;
    for (const Series &s : c.disciplineSums())
        sums[s.name] = s.points;
    // Physiotherapy has no grades, so no line; independence levels are not grades.
    EXPECT_EQ(sums.size(), 3u);
    EXPECT_EQ(sums["Odruchy (ASI)"], (std::vector<std::optional<double>> { 5.0, 1.0 }));
    EXPECT_EQ(sums["Terapia zajęciowa"], (std::vector<std::optional<double>> { 4.0, std::nullopt }));
    // A discipline that has graded keys keeps its line even when no visit holds any of them; every
    // point is then a gap.
    EXPECT_EQ(sums["Przetwarzanie sensoryczne (ASI)"],
        (std::vector<std::optional<double>> { std::nullopt, std::nullopt }));
}

TEST(VisitComparison, RiskPerHypothesisFollowsTheEngine)
{
    // The first visit has tactile 4 and nystagmus 4; the later ones have only tactile 2.
    const auto c = VisitComparison::build({
        visitOn("2024-01-10T09:00:00",
            { { "tactileDefensivenessScale", "4" }, { "postRotaryNystagmusScale", "4" } }),
        visitOn("2024-02-10T09:00:00", { { "tactileDefensivenessScale", "2" } }),
        visitOn("2024-03-10T09:00:00", { { "tactileDefensivenessScale", "2" } }),
    });
    // Two hypotheses show up across the visits: the sensory modulation one first, then one naming
    // ADHD.
    ASSERT_EQ(c.risks().size(), 2u);
    EXPECT_TRUE(c.risks()[0].name.startsWith("Zaburzenia Modulacji Sensorycznej"));
    EXPECT_TRUE(c.risks()[1].name.contains("ADHD"));
    // A risk row is keyed by its hypothesis name, so rowOf finds it by that name.
    const Row &sensory = rowOf(c, c.risks()[0].name);
    EXPECT_TRUE(sensory.risk);
    EXPECT_EQ(sensory.cells[0].text, "umiarkowane"); // a single 4 scores 4
    EXPECT_EQ(sensory.cells[1].text, "niskie");
    EXPECT_EQ(sensory.cells[1].change, Change::Better);
    EXPECT_EQ(sensory.cells[2].change, Change::Same);
    const Row &adhd = rowOf(c, c.risks()[1].name);
    EXPECT_EQ(adhd.cells[1].text, "brak"); // no hypothesis is no risk, not a missing value
    EXPECT_EQ(adhd.cells[1].change, Change::Better);
    // Graded rows come first, in the table's order, hypotheses after them.
    EXPECT_EQ(c.rows().front().key, "atosLeftScale");
    EXPECT_TRUE(c.rows().back().risk);
}

// The newest non-empty name is used, trimmed: "Ola Nowak " becomes "Ola Nowak", and the empty
// third name is passed over.
TEST(VisitComparison, ChildNameIsTheLatestGiven)
{
    const auto c = VisitComparison::build({ visitOn("2024-01-10T09:00:00", { { "name", "Ola" } }),
        visitOn("2024-02-10T09:00:00", { { "name", "Ola Nowak " } }),
        visitOn("2024-03-10T09:00:00", { { "name", "" } }) });
    EXPECT_EQ(c.childName(), "Ola Nowak");
    // nameKey ignores case and surrounding blanks but keeps diacritics, so Zośka and Zoska stay
    // different.
    EXPECT_EQ(nameKey("  ŁUCJA Kowalska "), nameKey("łucja kowalska"));
    EXPECT_NE(nameKey("Zośka"), nameKey("Zoska"));
}

} // namespace
