/*
 * Works out page cuts from measured heights alone. stackBreaks turns a vertical list of items into
 * stack-relative cut positions: each item's own cuts shifted by its top, plus cuts between items.
 * paginate sorts the cuts and walks down the flow, ending each page at the lowest cut that fits
 * the available height, less the room frames need. Where no cut fits, it cuts at the page edge.
 * eps absorbs floating-point rounding in every comparison.
 */
#include "core/reports/pagination.h"

#include <algorithm>
#include <cstddef>

namespace korvena::pdf {

namespace {
constexpr double eps = 1e-6;
} // namespace

std::vector<Break> stackBreaks(const std::vector<StackItem> &items)
{
    const std::size_t n = items.size();
    // tops[i] is the sum of the earlier heights, e.g. heights 10, 5 and 20 give tops 0, 10 and 15,
    // and total 35.
    std::vector<double> tops(n);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        tops[i] = total;
        total += items[i].height;
    }
    std::vector<Break> out;
    for (std::size_t i = 0; i < n; ++i) {
        const double y = tops[i];
        for (Break b : items[i].breaks) {
            // Item-relative cuts become stack-relative by adding the item's top; the gaps are
            // carried unchanged.
            b.at += y;
            b.resume += y;
            out.push_back(b);
        }
        if (i + 1 < n && !items[i].keepWithNext) {
            // Space that would open the next page is dropped.
            std::size_t j = i + 1;
            // Spacers are skipped so the next page resumes at the first non-space item. With
            // heights 10 (text), 5 (space) and 20 (text), the cut after the first item is at 10
            // and resumes at 15.
            while (j < n && items[j].isSpace)
                ++j;
            const double at = y + items[i].height;
            // When only spacers follow, the cut resumes at total, the end of the flow.
            const double resume = j < n ? tops[j] : total;
            // No cut is made at the very top or bottom of the stack, where it would give an empty
            // page.
            if (at > eps && at < total - eps)
                out.push_back({ at, resume, 0, 0 });
        }
    }
    return out;
}

std::vector<Window> paginate(double height, std::vector<Break> breaks, double available)
{
    // The sort is needed for the upper_bound below; stable keeps cuts at equal positions in their
    // input order.
    std::stable_sort(
        breaks.begin(), breaks.end(), [](const Break &a, const Break &b) { return a.at < b.at; });
    if (!(available > eps))
        return { { 0, height, 0, 0 } }; // no room at all: one page, rather than no end of them
    std::vector<Window> pages;
    double s = 0, gapTop = 0;
    for (;;) {
        // A frame's gap never takes the whole page.
        const double limit = s + (available - gapTop > eps ? available - gapTop : available);
        // The rest of the flow fits, so this is the last page.
        if (height <= limit + eps) {
            pages.push_back({ s, height, gapTop, 0 });
            break;
        }
        // it is the first cut below limit+eps. The backward walk then tries cuts from the lowest
        // position that still fits upward toward the page top, and stops at cuts at or above s so
        // that a page never ends where it began.
        auto it = std::upper_bound(
            breaks.begin(), breaks.end(), limit + eps, [](double v, const Break &b) { return v < b.at; });
        const Break *chosen = nullptr;
        while (it != breaks.begin()) {
            --it;
            if (it->at <= s + eps)
                break;
            // The cut plus the room its frames need below it must fit. Its resume must also lie
            // past s, otherwise the next page would start no further down and the loop would
            // repeat.
            if (it->at + it->gapBefore <= limit + eps && it->resume > s + eps) {
                chosen = &*it;
                break;
            }
        }
        if (chosen) {
            // This page closes its frames in gapBefore, and the next page opens with gapAfter of
            // room for frames continuing across the cut.
            pages.push_back({ s, chosen->at, gapTop, chosen->gapBefore });
            s = chosen->resume;
            gapTop = chosen->gapAfter;
        } else {
            // Nothing may be cut here: cut at the page edge.
            pages.push_back({ s, limit, gapTop, 0 });
            // A hard cut reserves no frame room, so the next page starts with no top gap.
            s = limit;
            gapTop = 0;
        }
        // This also ends the loop when a cut resumes at the end of the flow, e.g. after trailing
        // spacers.
        if (s >= height - eps)
            break;
    }
    return pages;
}

} // namespace korvena::pdf
