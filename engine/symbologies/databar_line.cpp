#include "engine/symbologies/databar_line.h"

#include <algorithm>

namespace vantry {
namespace {

// Elements from a guard to the finder after it, and from a finder to the guard after it.
constexpr std::uint32_t kGuardBefore = 9;
constexpr std::uint32_t kGuardAfter = 13;

// Elements a, b, c, d, e of a finder whose single modules d and e come
// last, fifteen modules in all: d + e rounds to two modules and b + c to
// ten to twelve, as the finders' own measures ask (finderKind in the
// decoders), a is one to three modules, and d and e are alike.
constexpr bool finderShape(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d, std::uint64_t e) {
    constexpr std::uint64_t m2 = 2 * kDataBarFinderModules;  // twice the modules, so that halves are whole
    const std::uint64_t total = a + b + c + d + e;
    const std::uint64_t tail = (d + e) * m2;
    const std::uint64_t middle = (b + c) * m2;
    return tail >= 3 * total && tail < 5 * total && middle >= 19 * total && middle < 25 * total &&
           a * m2 < 8 * total && d <= 3 * e && e <= 3 * d;
}
static_assert(finderShape(1, 8, 4, 1, 1) && finderShape(3, 1, 9, 1, 1) && finderShape(3, 8, 2, 1, 1));

}  // namespace

void frameRun(const ElementList& run, ElementList& line) {
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < run.count(); ++i) total += run[i].width;
    const Element margin{static_cast<std::uint32_t>(std::min<std::uint64_t>(total + 1, UINT32_MAX / 2)), 0, 0};
    line.reserve(run.count() + 2);
    line.clear();
    line.pushUnchecked(margin);
    for (std::uint32_t i = 0; i < run.count(); ++i) line.pushUnchecked(run[i]);
    line.pushUnchecked(margin);
}

namespace {

// A window of five widths w0 ... w4 at line position i, with the sums of
// neighbouring widths.
struct Window {
    std::uint64_t w0, w1, w2, w3, w4;
    std::uint64_t p01, p12, p23, p34;

    void slide(std::uint64_t next) {
        w0 = w1;
        w1 = w2;
        w2 = w3;
        w3 = w4;
        w4 = next;
        p01 = p12;
        p12 = p23;
        p23 = p34;
        p34 = w3 + w4;
    }
};

// The marks of place i once a cheap test let it through.
std::uint32_t marksAt(const Element* e, std::uint32_t n, std::uint32_t i, const Window& w, bool narrowLast,
                      bool narrowFirst, bool endAlong, bool endAgainst) {
    std::uint32_t marks = 0;
    if (narrowLast && finderShape(w.w0, w.w1, w.w2, w.w3, w.w4)) marks |= kFinderNarrowLast;
    if (narrowFirst && finderShape(w.w4, w.w3, w.w2, w.w1, w.w0)) marks |= kFinderNarrowFirst;
    // A finder stands nine elements after a guard of a module (the left
    // guard of a row or symbol) or thirteen before one (the right guard
    // after DataBar's right pair), in either reading direction.
    if (marks != 0) {
        const std::uint64_t finder = w.w0 + w.w1 + w.w2 + w.w3 + w.w4;
        const auto guardAt = [&](std::uint32_t j) { return j < n && guardWidth(e[j].width, finder, kDataBarFinderModules); };
        if (!((i >= kGuardBefore && guardAt(i - kGuardBefore)) || guardAt(i + kGuardAfter))) marks = 0;
    }
    if (endAlong && w.w2 <= 3 * w.w3 && w.w3 <= 3 * w.w2) marks |= kLimitedEndAlong;
    if (endAgainst && w.w1 <= 3 * w.w2 && w.w2 <= 3 * w.w1) marks |= kLimitedEndAgainst;
    return marks;
}

// The cheap tests of place i, one of each kind, joined so that a place
// costs one branch. Light margins stand at even positions (at i + 4 along
// the line, at i against it): five modules of margin to the closing pair's
// two, with room for blur; odd places skip those tests.
template <bool kEven>
inline void testPlace(const Element* e, std::uint32_t n, std::uint32_t i, const Window& w,
                      DataBarCandidates& candidates) {
    const bool narrowLast = 3 * w.p34 <= w.p12;
    const bool narrowFirst = 3 * w.p01 <= w.p23;
    const bool endAlong = kEven && w.w4 >= 2 * w.p23;
    const bool endAgainst = kEven && w.w0 >= 2 * w.p12;
    if (!(narrowLast | narrowFirst | endAlong | endAgainst)) return;
    const std::uint32_t marks = marksAt(e, n, i, w, narrowLast, narrowFirst, endAlong, endAgainst);
    if ((marks & kFinderMarks) != 0) candidates.finders.push(i << kCandidateMarkBits | (marks & kFinderMarks));
    if ((marks & kLimitedEndMarks) != 0) candidates.ends.push(i << kCandidateMarkBits | (marks & kLimitedEndMarks));
}

}  // namespace

void listCandidates(const ElementList& line, DataBarCandidates& candidates) {
    const std::uint32_t n = line.count();
    candidates.finders.clear();
    candidates.ends.clear();
    if (n < kDataBarFinderElements) return;
    const Element* e = line.items();
    // The window slides along the line two places at a time, an even place
    // and an odd one.
    Window w{0, e[0].width, e[1].width, e[2].width, e[3].width, 0, 0, 0, 0};
    w.p12 = w.w1 + w.w2;
    w.p23 = w.w2 + w.w3;
    w.p34 = w.w3 + w.w4;
    constexpr std::uint32_t kLast = kDataBarFinderElements - 1;
    std::uint32_t i = 0;
    for (; i + 1 + kDataBarFinderElements <= n; i += 2) {
        w.slide(e[i + kLast].width);
        testPlace<true>(e, n, i, w, candidates);
        w.slide(e[i + 1 + kLast].width);
        testPlace<false>(e, n, i + 1, w, candidates);
    }
    if (i + kDataBarFinderElements <= n) {
        w.slide(e[i + kLast].width);
        testPlace<true>(e, n, i, w, candidates);
    }
}

}  // namespace vantry
