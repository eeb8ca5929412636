/*
 * Tests the pagination functions on plain numbers, without any PDF. stackBreaks turns a stack of
 * items into cut points, and paginate turns a total height and cut points into page windows. The
 * equality and PrintTo overloads sit in korvena::pdf so gtest finds them for Break and Window and
 * prints mismatches readably.
 */
#include "core/reports/pagination.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvena::pdf {

bool operator==(const Break &a, const Break &b)
{
    return a.at == b.at && a.resume == b.resume && a.gapBefore == b.gapBefore && a.gapAfter == b.gapAfter;
}
bool operator==(const Window &a, const Window &b)
{
    return a.top == b.top && a.bottom == b.bottom && a.topGap == b.topGap && a.bottomGap == b.bottomGap;
}
void PrintTo(const Break &b, std::ostream *os)
{
    *os << "{at " << b.at << ", resume " << b.resume << ", gaps " << b.gapBefore << "/" << b.gapAfter << "}";
}
void PrintTo(const Window &w, std::ostream *os)
{
    *os << "{" << w.top << ".." << w.bottom << ", gaps " << w.topGap << "/" << w.bottomGap << "}";
}

namespace {

// The helpers fill StackItem's fields in order. A plain block sets neither flag, a heading sets
// the first, and a space sets the second, setting the first as well only when keep is passed.
StackItem block(double height, std::vector<Break> breaks = {})
{
    return { height, false, false, std::move(breaks) };
}
StackItem heading(double height)
{
    return { height, true, false, {} };
}
StackItem space(double height, bool keep = false)
{
    return { height, keep, true, {} };
}
double total(const std::vector<StackItem> &items)
{
    double sum = 0;
    for (const StackItem &item : items)
        sum += item.height;
    return sum;
}

// ---- where a stack may be cut ----

struct StackCase {
    const char *name;
    std::vector<StackItem> items;
    std::vector<Break> expected;
};

class StackBreaksTest : public ::testing::TestWithParam<StackCase> { };

TEST_P(StackBreaksTest, CutsBetweenAndInsideItems)
{
    EXPECT_EQ(stackBreaks(GetParam().items), GetParam().expected);
}

// Cut points are absolute offsets, with resume equal to at unless space is skipped. block(30),
// space(10), block(30) gives {30, 40}, which resumes after the space, and {40, 40}. In the heading
// case no cut follows the heading or its kept space, leaving only the cut at 50.
INSTANTIATE_TEST_SUITE_P(Cases, StackBreaksTest,
    ::testing::Values(StackCase { "Empty", {}, {} },
        StackCase { "OneItemHasNoCutAroundIt", { block(40) }, {} },
        StackCase { "BetweenItems", { block(40), block(30), block(20) }, { { 40, 40 }, { 70, 70 } } },
        StackCase { "InsideAnItemShiftedToItsTop", { block(20), block(60, { { 20, 20 }, { 40, 45, 2, 3 } }) },
            { { 20, 20 }, { 40, 40 }, { 60, 65, 2, 3 } } },
        StackCase {
            "SpaceAfterACutIsSkipped", { block(30), space(10), block(30) }, { { 30, 40 }, { 40, 40 } } },
        StackCase { "TrailingSpaceResumesAtTheEnd", { block(30), space(10) }, { { 30, 40 } } },
        StackCase { "HeadingKeepsWithItsBody", { block(50), heading(10), space(4, true), block(80) },
            { { 50, 50 } } }),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the page plan ----

struct PageCase {
    const char *name;
    double height;
    std::vector<Break> breaks;
    double available;
    std::vector<Window> expected;
};

class PaginateTest : public ::testing::TestWithParam<PageCase> { };

TEST_P(PaginateTest, PlansThePages)
{
    const PageCase &c = GetParam();
    EXPECT_EQ(paginate(c.height, c.breaks, c.available), c.expected);
}

// Heights 70, 10, 5 and 40 total 125 with a single cut at 70, so on a 100-point page the heading
// moves to the second page with its body.
const std::vector<StackItem> headingAtThePageEnd { block(70), heading(10), space(5, true), block(40) };
// This stack gives the cuts {80, 110} and {110, 110}: the first page ends at 80 and the second
// resumes at 110, so the space does not open it.
const std::vector<StackItem> spaceAtThePageTop { block(80), space(30), block(60) };

// With 100 points available, a page ends at the last cut that fits, or at the page edge when none
// does. In CutWhoseFrameGapDoesNotFit, the cut at 98 plus its gap of 5 exceeds 100, so the page is
// cut at 100 instead.
INSTANTIATE_TEST_SUITE_P(Cases, PaginateTest,
    ::testing::Values(PageCase { "EmptyFlowIsOneEmptyPage", 0, {}, 100, { { 0, 0 } } },
        PageCase { "FitsExactly", 100, { { 50, 50 } }, 100, { { 0, 100 } } },
        PageCase { "OneOverEndsAtTheLastCutThatFits", 101, { { 30, 30 }, { 60, 60 }, { 90, 90 } }, 100,
            { { 0, 90 }, { 90, 101 } } },
        PageCase { "CutsNeedNotBeSorted", 101, { { 90, 90 }, { 30, 30 }, { 60, 60 } }, 100,
            { { 0, 90 }, { 90, 101 } } },
        PageCase { "BlockTallerThanAPageIsCutAtThePageEdge", 250, {}, 100,
            { { 0, 100 }, { 100, 200 }, { 200, 250 } } },
        PageCase { "TallBlockAfterACut", 260, { { 40, 40 } }, 100,
            { { 0, 40 }, { 40, 140 }, { 140, 240 }, { 240, 260 } } },
        PageCase { "HeadingMovesWithItsBody", total(headingAtThePageEnd), stackBreaks(headingAtThePageEnd),
            100, { { 0, 70 }, { 70, 125 } } },
        PageCase { "SpaceOpeningAPageIsDropped", total(spaceAtThePageTop), stackBreaks(spaceAtThePageTop),
            100, { { 0, 80 }, { 110, 170 } } },
        PageCase { "FrameGapsOnBothSidesOfTheCut", 150, { { 90, 90, 5, 4 } }, 100,
            { { 0, 90, 0, 5 }, { 90, 150, 4, 0 } } },
        PageCase {
            "CutWhoseFrameGapDoesNotFit", 150, { { 98, 98, 5, 5 } }, 100, { { 0, 100 }, { 100, 150 } } },
        PageCase { "NoRoomGivesOnePage", 150, { { 50, 50 } }, 0, { { 0, 150 } } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace korvena::pdf
