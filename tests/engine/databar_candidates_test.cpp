// The places a line offers the DataBar decoders: every finder of a rendered
// symbol, and the end of a DataBar Limited symbol, are listed with the
// marks of the way they face, whichever way the line runs and whatever the
// parity of their place on it. The listing only spares the decoders work;
// a place it leaves out is a symbol never read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/symbologies/databar_expanded_table.h"
#include "engine/symbologies/databar_line.h"
#include "engine/symbologies/databar_omni_table.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

using test::RenderSpec;

constexpr std::uint32_t kModule = 3;
constexpr std::uint32_t kMargin = 40;

// The symbol's elements between light margins of `margin` pixels, in line
// order or reversed; `lead` light-dark pairs of noise before it move every
// place of the symbol by two.
ElementList lineOf(const std::vector<std::uint32_t>& widths, bool reversed, std::uint32_t lead) {
    std::vector<std::uint32_t> all;
    all.push_back(kMargin);
    for (std::uint32_t k = 0; k < lead; ++k) {
        all.push_back(2);
        all.push_back(kMargin);
    }
    all.insert(all.end(), widths.begin(), widths.end());
    all.push_back(kMargin);
    if (reversed) std::reverse(all.begin(), all.end());
    ElementList line;
    line.reserve(static_cast<std::uint32_t>(all.size()));
    for (const std::uint32_t w : all) line.pushUnchecked(Element{w, 0, 0});
    return line;
}

bool listed(const PodList<std::uint32_t>& list, std::uint32_t place, std::uint32_t mark) {
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        if (list[k] >> kCandidateMarkBits == place && (list[k] & mark) != 0) return true;
    }
    return false;
}

template <std::size_t Kinds>
bool isFinder(const std::vector<std::uint32_t>& modules, std::size_t at, const DataBarFinderTable<Kinds>& table,
              bool mirrored) {
    for (const DataBarFinderPattern& pattern : table) {
        bool same = true;
        for (std::size_t j = 0; j < kDataBarFinderElements; ++j) {
            same = same && modules[at + j] == pattern[mirrored ? kDataBarFinderElements - 1 - j : j];
        }
        if (same) return true;
    }
    return false;
}

TEST(DataBarCandidates, EveryFinderIsListedFacingItsWay) {
    struct Case {
        const char* name;
        std::uint32_t symbology;
        const char* data;
        bool expanded;
    };
    const Case cases[] = {
        {"DataBar", SYM_DATABAR, "2001234567890", false},
        {"DataBar Expanded", SYM_DATABAR_EXPANDED, "[01]12345678901231[10]ABC123[17]251231", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderSpec spec;
        spec.symbology = c.symbology;
        spec.data = c.data;
        spec.moduleWidth = kModule;
        const std::vector<std::uint32_t> widths = test::elementWidths(spec);
        std::vector<std::uint32_t> modules;
        for (const std::uint32_t w : widths) modules.push_back(w / kModule);
        for (const std::uint32_t lead : {0u, 1u}) {
            for (const bool reversed : {false, true}) {
                SCOPED_TRACE(std::string(reversed ? "reversed" : "in order") + ", lead " + std::to_string(lead));
                const ElementList line = lineOf(widths, reversed, lead);
                DataBarCandidates candidates;
                listCandidates(line, candidates);
                std::uint32_t finders = 0;
                for (std::size_t at = 0; at + kDataBarFinderElements <= modules.size(); ++at) {
                    for (const bool mirrored : {false, true}) {
                        const bool found = c.expanded ? isFinder(modules, at, kExpandedFinders, mirrored)
                                                      : isFinder(modules, at, kOmniFinders, mirrored);
                        if (!found) continue;
                        ++finders;
                        // Its place on the line, and whether its single modules come last there.
                        const auto first = static_cast<std::uint32_t>(1 + 2 * lead + at);
                        const std::uint32_t place =
                            reversed ? line.count() - kDataBarFinderElements - first : first;
                        const bool narrowLast = mirrored == reversed;
                        EXPECT_TRUE(listed(candidates.finders, place,
                                           narrowLast ? kFinderNarrowLast : kFinderNarrowFirst))
                            << "finder at module element " << at;
                    }
                }
                EXPECT_GE(finders, 2u);
                for (std::uint32_t k = 0; k < candidates.ends.count(); ++k) {
                    EXPECT_EQ((candidates.ends[k] >> kCandidateMarkBits) % 2, 0u) << "margins stand at even places";
                }
            }
        }
    }
}

// DataBar Limited ends in a space and a bar of a module before its margin:
// listed along the line where the margin follows, against it where the
// margin comes first.
TEST(DataBarCandidates, TheLimitedEndIsListedEitherWay) {
    RenderSpec spec;
    spec.symbology = SYM_DATABAR_LIMITED;
    spec.data = "1501234567890";
    spec.moduleWidth = kModule;
    const std::vector<std::uint32_t> widths = test::elementWidths(spec);
    for (const std::uint32_t lead : {0u, 1u}) {
        // The closing bar is the last element; its space and the bar before
        // it are the place's elements 2 and 3, the margin its element 4.
        const ElementList along = lineOf(widths, false, lead);
        DataBarCandidates candidates;
        listCandidates(along, candidates);
        const std::uint32_t closingBar = along.count() - 2;
        EXPECT_TRUE(listed(candidates.ends, closingBar - 3, kLimitedEndAlong)) << "lead " << lead;
        const ElementList against = lineOf(widths, true, lead);
        listCandidates(against, candidates);
        EXPECT_TRUE(listed(candidates.ends, 0, kLimitedEndAgainst)) << "lead " << lead;
    }
}

}  // namespace
}  // namespace vantry
