#pragma once

// The page plan of a flow, worked out from measured heights and cut positions alone: no painting
// and no paint device, so the plan can be checked by itself. Units are whatever the caller measured
// in (device units when painting).

#include <vector>

namespace korvena::pdf {

// An allowed page cut at `at`; the next page resumes at `resume` (space after the cut is dropped).
// gapBefore/gapAfter: room the enclosing boxes need below/above the cut to close their frames.
struct Break {
    double at = 0;
    double resume = 0;
    double gapBefore = 0;
    double gapAfter = 0;
};

// The part of a block's flow shown on one page, in the block's own coordinates.
struct Window {
    double top = 0;
    double bottom = 0;
    double topGap = 0;
    double bottomGap = 0;
};

// One child of a vertical stack as laid out.
struct StackItem {
    double height = 0;
    bool keepWithNext = false; // no cut right below it (a heading stays with what follows)
    bool isSpace = false; // a spacer, dropped when it would open a page
    std::vector<Break> breaks; // cuts inside the item, relative to its top, ascending
};

// Where a stack may be cut: inside its items, and between two items unless the upper one keeps
// with the next. A cut between items resumes at the next item that is not space.
std::vector<Break> stackBreaks(const std::vector<StackItem> &items);

// The pages of a flow `height` tall with these cuts, when a page holds `available`: each page shows
// the flow from its window's top to its bottom. A page ends at the lowest cut that still fits; where
// there is none, the content is cut at the page edge. An empty flow gives one empty page.
std::vector<Window> paginate(double height, std::vector<Break> breaks, double available);

} // namespace korvena::pdf
