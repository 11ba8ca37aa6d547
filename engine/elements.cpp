#include "engine/elements.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/line_samples.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <type_traits>
#include <utility>

namespace vantry {
namespace {

constexpr std::uint32_t kInitialElementCapacity = 200;
// A trailing stretch shorter than this is noise at the line's end, not an element.
constexpr std::uint32_t kMinTrailingWidth = 2;
// Samples whose differences are tested together when skipping a weak stretch.
constexpr std::uint32_t kSkipBlock = 16;
// Room beyond one element per strong sample that the edge search over marks
// needs: the line's first element, the empty one a dark start puts before it,
// and the element stored on the last visit without being kept.
constexpr std::uint32_t kElementsBeyondStrong = 3;

// The samples of a SampleList, read one by one.
class SampleListLine {
public:
    explicit SampleListLine(const SampleList& samples) : samples_(samples) {}
    std::uint32_t count() const { return samples_.count(); }
    std::int32_t grey(std::uint32_t i) const { return samples_[i].grey; }
    Point position(std::uint32_t i) const { return Point{samples_[i].x, samples_[i].y}; }
    std::int32_t difference(std::uint32_t i) const { return grey(i + 1) - grey(i - 1); }

    std::uint32_t firstStrong(std::uint32_t from, std::uint32_t last, std::int32_t threshold) const {
        std::uint32_t i = from;
        while (i <= last && std::abs(difference(i)) < threshold) ++i;
        return i;
    }

private:
    const SampleList& samples_;
};

// The samples of a LineSamples, whose greys lie in one row of bytes.
class GreyRowLine {
public:
    explicit GreyRowLine(const LineSamples& samples) : samples_(samples), greys_(samples.greys()) {}
    std::uint32_t count() const { return samples_.count(); }
    std::int32_t grey(std::uint32_t i) const { return greys_[i]; }
    Point position(std::uint32_t i) const { return samples_.position(i); }
    std::int32_t difference(std::uint32_t i) const { return grey(i + 1) - grey(i - 1); }

    // Whole blocks of weak samples are passed over by one test that the
    // compiler can make on all of a block's differences at once; the block
    // holding a strong sample is then read sample by sample, so the answer is
    // the first strong sample exactly as a plain scan finds it.
    // A strong sample close by is found one by one first, as among the
    // elements of a symbol or of noise the next edge is near.
    std::uint32_t firstStrong(std::uint32_t from, std::uint32_t last, std::int32_t threshold) const {
        std::uint32_t i = from;
        for (const std::uint32_t near = from + kSkipBlock; i <= last && i < near; ++i) {
            if (std::abs(difference(i)) >= threshold) return i;
        }
        while (i + kSkipBlock - 1 <= last && !anyStrongInBlock(i, threshold)) i += kSkipBlock;
        while (i <= last && std::abs(difference(i)) < threshold) ++i;
        return i;
    }

    // Marks the strong samples from `from` to `last` in the line's masks, one
    // 64-sample word at a time without a branch per sample, so that the edge
    // search then jumps from strong sample to strong sample. Only for a
    // threshold of at least 1, where no strong difference is zero. The words
    // at the range's ends are measured whole, reading into the margins of the
    // greys, and cut to the range.
    void markStrong(std::uint32_t from, std::uint32_t last, std::int32_t threshold) {
        masks_ = samples_.strongMasks();
        // No difference of two greys reaches more than the largest grey.
        constexpr std::int32_t kLargestDifference = 255;
        if (threshold > kLargestDifference) {
            for (std::uint32_t word = from / kWordBits; word <= last / kWordBits; ++word) {
                masks_.rising[word] = masks_.falling[word] = 0;
            }
            return;
        }
        const auto strongByte = static_cast<std::uint8_t>(threshold);
        const std::uint32_t firstWord = from / kWordBits;
        const std::uint32_t lastWord = last / kWordBits;
        for (std::uint32_t word = firstWord; word <= lastWord; ++word) markWholeWord(word, strongByte);
        // Only the end words reach outside the range.
        const std::uint64_t fromOn = bitsFromTo(from % kWordBits, kWordBits - 1);
        const std::uint64_t upToLast = bitsFromTo(0, last % kWordBits);
        masks_.rising[firstWord] &= fromOn;
        masks_.falling[firstWord] &= fromOn;
        masks_.rising[lastWord] &= upToLast;
        masks_.falling[lastWord] &= upToLast;
    }

    // The size of the difference across a marked sample.
    std::int32_t steepness(std::uint32_t i) const { return masks_.steepness[i]; }
    const std::uint8_t* steepnesses() const { return masks_.steepness; }
    std::uint64_t risingWord(std::uint32_t word) const { return masks_.rising[word]; }
    std::uint64_t fallingWord(std::uint32_t word) const { return masks_.falling[word]; }

    static constexpr std::uint32_t kWordBits = 64;

private:
    static constexpr std::uint32_t kFlagsPerPack = 8;

    // Bits `from` to `to` (0 .. 63) set.
    static std::uint64_t bitsFromTo(std::uint32_t from, std::uint32_t to) {
        const std::uint64_t upToTo = to + 1 == kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
        return upToTo & (~std::uint64_t{0} << from);
    }

    // Marks all 64 samples of a word: the flags are formed in bytes, a loop
    // the compiler turns into vector instructions, then packed eight at a
    // time into the word's bits.
    // A word reads one grey before its first sample and one after its last;
    // that of the last sample of a line lies at most 63 beyond its end.
    static_assert(LineSamples::kGreyMargin >= kWordBits - 1);
    // The differences are taken in bytes, which a vector register holds 16
    // of: the larger grey minus the smaller one cannot wrap.
    void markWholeWord(std::uint32_t word, std::uint8_t threshold) {
        const std::uint8_t* before = greys_ + word * kWordBits - 1;
        const std::uint8_t* after = greys_ + word * kWordBits + 1;
#if defined(__SSE2__)
        // Sixteen samples at a time: the rise and the fall as saturating
        // differences (one of them zero), a flag wherever one reaches the
        // threshold (at least 1, so only a true rise or fall does), and the
        // flags' top bits gathered into the masks by one instruction.
        const __m128i strong = _mm_set1_epi8(static_cast<char>(threshold));
        std::uint64_t risingBits = 0;
        std::uint64_t fallingBits = 0;
        constexpr std::uint32_t kLanes = 16;
        for (std::uint32_t q = 0; q < kWordBits / kLanes; ++q) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + q * kLanes));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + q * kLanes));
            const __m128i rise = _mm_subs_epu8(a, b);
            const __m128i fall = _mm_subs_epu8(b, a);
            const __m128i risingFlags = _mm_cmpeq_epi8(_mm_max_epu8(rise, strong), rise);
            const __m128i fallingFlags = _mm_cmpeq_epi8(_mm_max_epu8(fall, strong), fall);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(masks_.steepness + word * kWordBits + q * kLanes),
                             _mm_or_si128(rise, fall));
            const auto risingLanes = static_cast<std::uint32_t>(_mm_movemask_epi8(risingFlags));
            const auto fallingLanes = static_cast<std::uint32_t>(_mm_movemask_epi8(fallingFlags));
            risingBits |= std::uint64_t{risingLanes} << (q * kLanes);
            fallingBits |= std::uint64_t{fallingLanes} << (q * kLanes);
        }
        masks_.rising[word] = risingBits;
        masks_.falling[word] = fallingBits;
#else
        std::array<std::uint8_t, kWordBits> rising{};
        std::array<std::uint8_t, kWordBits> falling{};
        std::array<std::uint8_t, kWordBits> steepness{};
        for (std::uint32_t n = 0; n < kWordBits; ++n) {
            const std::uint8_t a = after[n];
            const std::uint8_t b = before[n];
            rising[n] = static_cast<std::uint8_t>((a > b) & (static_cast<std::uint8_t>(a - b) >= threshold));
            falling[n] = static_cast<std::uint8_t>((b > a) & (static_cast<std::uint8_t>(b - a) >= threshold));
            steepness[n] = static_cast<std::uint8_t>(a > b ? a - b : b - a);
        }
        // Stored through a copy: written in the loop they could be the greys
        // it reads, for all the compiler knows, and it would not vectorize.
        std::memcpy(masks_.steepness + word * kWordBits, steepness.data(), kWordBits);
        masks_.rising[word] = packFlags(rising);
        masks_.falling[word] = packFlags(falling);
#endif
    }

    // Bit n of the result is flag n (each 0 or 1).
    // The eight groups are spelled out by the fold, so that no loop is kept.
    static std::uint64_t packFlags(const std::array<std::uint8_t, kWordBits>& flags) {
        return packGroups(flags.data(), std::make_index_sequence<kWordBits / kFlagsPerPack>{});
    }
    template <std::size_t... Group>
    static std::uint64_t packGroups(const std::uint8_t* flags, std::index_sequence<Group...>) {
        return ((packEight(flags + Group * kFlagsPerPack) << (Group * kFlagsPerPack)) | ...);
    }

    // Eight 0/1 bytes into eight bits, flag j to bit j. With the bytes read
    // as one little-endian word, flag j stands at bit 8j; the multiplier
    // moves it to bit 56 + j, and no two partial products meet or carry into
    // the top byte.
    static std::uint64_t packEight(const std::uint8_t* flags) {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr std::uint64_t kGather = 0x0102040810204080ULL;
            constexpr std::uint32_t kTopByte = 56;
            std::uint64_t word = 0;
            std::memcpy(&word, flags, sizeof word);
            return (word * kGather) >> kTopByte;
        } else {
            std::uint64_t bits = 0;
            for (std::uint32_t j = 0; j < kFlagsPerPack; ++j) bits |= std::uint64_t{flags[j]} << j;
            return bits;
        }
    }

    bool anyStrongInBlock(std::uint32_t i, std::int32_t threshold) const {
        const std::uint8_t* before = greys_ + i - 1;
        const std::uint8_t* after = greys_ + i + 1;
        int strong = 0;
        for (std::uint32_t n = 0; n < kSkipBlock; ++n) {
            const int d = static_cast<int>(after[n]) - static_cast<int>(before[n]);
            strong |= static_cast<int>(d >= threshold) | static_cast<int>(-d >= threshold);
        }
        return strong != 0;
    }

    const LineSamples& samples_;
    const std::uint8_t* greys_;
    LineSamples::StrongMasks masks_;
};

// Lines whose strong samples are marked in masks: the edges are followed from
// mask bit to mask bit. The first strong sample is still found by the block
// skip, so that a line without any edge is never marked.
template <typename Line>
constexpr bool kMarksStrong = std::is_same_v<Line, GreyRowLine>;

template <typename Line>
class EdgeWalker {
public:
    EdgeWalker(Line& line, std::int32_t threshold, ElementList& elements, EdgeTrace* trace = nullptr)
        : line_(line), threshold_(threshold), elements_(elements), last_(line.count() - 2), trace_(trace) {}

    void run() {
        std::uint32_t i = 1;
        bool marked = false;
        while (true) {
            i = line_.firstStrong(i, last_, threshold_);
            if (i > last_) {
                // No strong sample at all: none at a higher threshold either.
                if (trace_ != nullptr && trace_->higher > threshold_ && !marked && falling_ == 0 && rising_ == 0) {
                    trace_->count = 0;
                    trace_->traced = true;
                    trace_->same = true;
                }
                break;
            }
            if constexpr (kMarksStrong<Line>) {
                if (!marked && threshold_ >= 1) {
                    line_.markStrong(i, last_, threshold_);
                    marked = true;
                }
                if (marked) {
                    runMarked(i);
                    break;
                }
            }
            const std::int32_t d = line_.difference(i);
            if (falling_ == 0 && rising_ == 0) emitFirstElement(i, d);
            const bool more = d < 0 ? followFalling(i) : followRising(i);
            if (!more) break;
        }
        emitLastElements();
    }

private:
    bool strong(std::int32_t d) const { return std::abs(d) >= threshold_; }

    // The branch-free visit of one strong sample, shared by runMarked and
    // runTrace (see runMarked): the element a change would emit is stored
    // every time and kept only on a change.
    struct StrongWalk {
        Element* out;
        std::uint32_t kept;
        std::uint32_t edge;
        std::int32_t steepest;
        std::uint32_t previous;  // the edge before the current one; 0: none yet
        bool rising;

        void visit(const Line& line, std::uint32_t j, bool risingHere, std::int32_t steepness) {
            const bool change = risingHere != rising;
            const Point at = line.position(previous);
            out[kept] = Element{edge - previous, at.x, at.y};
            kept += static_cast<std::uint32_t>(change);
            previous = change ? edge : previous;
            const bool take = change | (steepness > steepest);
            edge = take ? j : edge;
            steepest = take ? steepness : steepest;
            rising = risingHere;
        }
    };

    void finishWalk(const StrongWalk& walk, std::uint32_t i, std::uint32_t firstKept) {
        restoreFirstElement(i, firstKept - 1);
        elements_.setWrittenCount(std::max(walk.kept, firstKept));
        rising_ = walk.rising ? walk.edge : walk.previous;
        falling_ = walk.rising ? walk.previous : walk.edge;
    }

    // The loop of run from the first strong sample i on, over the marks. The
    // strong samples are visited in order without a branch on their sense:
    // a sample of the other sense starts the next edge and emits the element
    // between the two edges before the current one, as followFalling and
    // followRising emit it on meeting that sample; one of the same sense
    // becomes the edge's position when it is steeper, the earliest of equals.
    // Every visit stores the element that a change would emit, and only a
    // change keeps it, so the list's room must hold one more than it keeps.
    // The first change has no element to emit: what it stores goes to the
    // slot of the line's first element, which the visits before it also
    // overwrite, and which is written again at the end.
    void runMarked(std::uint32_t i) {
        constexpr std::uint32_t kWordBits = Line::kWordBits;
        elements_.reserve(line_.count() + kElementsBeyondStrong);
        const std::int32_t d = line_.difference(i);
        emitFirstElement(i, d);
        const std::uint32_t firstKept = elements_.count();
        StrongWalk walk{elements_.items(), firstKept - 1, i, std::abs(d), 0, d > 0};
        for (std::uint32_t word = i / kWordBits; word <= last_ / kWordBits; ++word) {
            const std::uint64_t risingBits = line_.risingWord(word);
            std::uint64_t strong = risingBits | line_.fallingWord(word);
            if (word == i / kWordBits) strong &= (~std::uint64_t{0} << (i % kWordBits)) << 1;  // after i
            for (; strong != 0; strong &= strong - 1) {
                const auto bit = static_cast<std::uint32_t>(std::countr_zero(strong));
                const std::uint32_t j = word * kWordBits + bit;
                walk.visit(line_, j, ((risingBits >> bit) & 1) != 0, line_.steepness(j));
            }
        }
        finishWalk(walk, i, firstKept);
        if (trace_ != nullptr) traceMarked(i, firstKept, walk.edge, walk.previous, walk.rising);
    }

public:
    // The cut from a trace's entries (see EdgeTrace): the loop of runMarked
    // over the entries, which are the strong samples at the higher threshold
    // that can become an edge, each the steepest of its run in the lower cut.
    // Leaving the others out changes nothing: an edge is the steepest of its
    // run, the earliest of equals, and a run's first sample starts it.
    void runTrace(const std::uint32_t* entries, std::uint32_t count) {
        if (count != 0) {
            elements_.reserve(count + kElementsBeyondStrong + 1);
            const std::uint32_t i = entries[0] >> kTraceIndexShift;
            bool rising = (entries[0] & kTraceRisingBit) != 0;
            emitFirstElement(i, rising ? 1 : -1);
            const std::uint32_t firstKept = elements_.count();
            StrongWalk walk{elements_.items(), firstKept - 1, i,
                            static_cast<std::int32_t>(entries[0] & kTraceSteepnessMask), 0, rising};
            for (std::uint32_t n = 1; n < count; ++n) {
                const std::uint32_t entry = entries[n];
                walk.visit(line_, entry >> kTraceIndexShift, (entry & kTraceRisingBit) != 0,
                           static_cast<std::int32_t>(entry & kTraceSteepnessMask));
            }
            finishWalk(walk, i, firstKept);
        }
        emitLastElements();
    }

private:
    static constexpr std::uint32_t kTraceIndexShift = 9;
    static constexpr std::uint32_t kTraceRisingBit = 1u << 8;
    static constexpr std::uint32_t kTraceSteepnessMask = 0xFF;
    static constexpr std::uint32_t kTraceMostSamples = 1u << (32 - kTraceIndexShift);

    static std::uint32_t traceEntry(std::uint32_t index, bool rising, std::int32_t steepness) {
        return index << kTraceIndexShift | (rising ? kTraceRisingBit : 0u) | static_cast<std::uint32_t>(steepness);
    }

    // After runMarked from the first strong sample i: its edges e1 .. em are
    // recovered from the last two edges and the elements it kept (widths
    // e2 - e1 up to e(m-1) - e(m-2) from firstKept on), their senses
    // alternate back from that of the last, and the marks still hold each
    // sample's steepness from i on. The edges are visited from the last, the
    // steep enough ones stored from the end of the room towards its front,
    // so that the first of them in line order is known at the end.
    void traceMarked(std::uint32_t i, std::uint32_t firstKept, std::uint32_t lastEdge, std::uint32_t beforeLast,
                     bool lastRising) {
        EdgeTrace& trace = *trace_;
        trace.traced = false;
        const std::int32_t higher = trace.higher;
        if (higher <= threshold_ || line_.count() >= kTraceMostSamples) return;
        const std::uint32_t middle = beforeLast != 0 ? elements_.count() - firstKept : 0;
        const std::uint32_t edges = beforeLast != 0 ? middle + 2 : 1;
        // One slot before the edges for the first sample steep enough.
        trace.room.reserve(edges + 1);
        std::uint32_t* room = trace.room.items();
        const std::uint8_t* steepnesses = line_.steepnesses();
        std::uint32_t at = edges + 1;
        std::uint32_t beforeFirstSteep = 0;  // the edge before the first steep enough one; 0: none
        std::uint32_t risingBit = lastRising ? kTraceRisingBit : 0u;
        // Stores edge e as an entry, kept when steep enough; before is the edge before it.
        const auto visit = [&](std::uint32_t e, std::uint32_t before) {
            const std::uint32_t steepness = steepnesses[e];
            const bool steep = steepness >= static_cast<std::uint32_t>(higher);
            room[at - 1] = e << kTraceIndexShift | risingBit | steepness;
            at -= static_cast<std::uint32_t>(steep);
            beforeFirstSteep = steep ? before : beforeFirstSteep;
            risingBit ^= kTraceRisingBit;
        };
        if (beforeLast == 0) {
            visit(lastEdge, 0);
        } else {
            // The edge before e(k) is e(k-1): beforeLast for the last edge,
            // then each edge less the width kept between the two.
            visit(lastEdge, beforeLast);
            std::uint32_t e = beforeLast;
            for (const Element* width = elements_.items() + firstKept + middle; width != elements_.items() + firstKept;) {
                const std::uint32_t before = e - (--width)->width;
                visit(e, before);
                e = before;
            }
            visit(e, 0);
        }
        const std::uint32_t steepEdges = edges + 1 - at;
        trace.count = 0;
        trace.first = at;
        trace.same = false;
        trace.traced = true;
        if (steepEdges == 0) return;
        // The first steep enough edge is the last stored. The first sample
        // steep enough lies in its run: after the edge before it, whose run
        // and the weak samples all lie below the higher threshold.
        const std::uint32_t firstSteep = room[at] >> kTraceIndexShift;
        std::uint32_t first = beforeFirstSteep != 0 ? beforeFirstSteep + 1 : i;
        while (steepnesses[first] < higher) ++first;
        trace.count = steepEdges;
        if (first != firstSteep) {
            room[at - 1] = traceEntry(first, (room[at] & kTraceRisingBit) != 0, steepnesses[first]);
            trace.first = at - 1;
            trace.count = steepEdges + 1;
        }
        trace.same = steepEdges == edges && first == i;
    }


    void emit(std::uint32_t width, std::uint32_t at) {
        const Point p = line_.position(at);
        elements_.push(Element{width, p.x, p.y});
    }

    // The line's first element, stored at `slot` again once the visits that
    // used its slot are over.
    void restoreFirstElement(std::uint32_t i, std::uint32_t slot) {
        const Point p = line_.position(i);
        elements_[slot] = Element{i, p.x, p.y};
    }

    // The line's first element runs from its start to the first strong
    // sample; a line that starts dark gets an empty light element before it.
    void emitFirstElement(std::uint32_t i, std::int32_t d) {
        if (d > 0) emit(0, 0);
        emit(i, i);
    }

    // Follows a light-to-dark edge from i to the first strong rising sample,
    // keeping the steepest (earliest on ties). Returns false at the line end.
    bool followFalling(std::uint32_t& i) {
        if (falling_ != 0 && rising_ != 0) emit(rising_ - falling_, falling_);
        falling_ = i;
        std::int32_t steepest = line_.difference(i);
        for (std::uint32_t j = i + 1; j <= last_; ++j) {
            const std::int32_t d = line_.difference(j);
            if (!strong(d)) continue;
            if (d > 0) {
                i = j;
                return true;
            }
            if (d < steepest) {
                steepest = d;
                falling_ = j;
            }
        }
        return false;
    }

    bool followRising(std::uint32_t& i) {
        if (falling_ != 0 && rising_ != 0) emit(falling_ - rising_, rising_);
        rising_ = i;
        std::int32_t steepest = line_.difference(i);
        for (std::uint32_t j = i + 1; j <= last_; ++j) {
            const std::int32_t d = line_.difference(j);
            if (!strong(d)) continue;
            if (d < 0) {
                i = j;
                return true;
            }
            if (d > steepest) {
                steepest = d;
                rising_ = j;
            }
        }
        return false;
    }

    void emitLastElements() {
        const std::uint32_t lastSample = line_.count() - 1;
        if (rising_ > falling_) {
            emit(rising_ - falling_, falling_);
            if (lastSample - rising_ >= kMinTrailingWidth) emit(lastSample - rising_, rising_);
        } else if (falling_ > rising_) {
            emit(falling_ - rising_, rising_);
            if (lastSample - falling_ >= kMinTrailingWidth) emit(lastSample - falling_, falling_);
        }
    }

    Line& line_;
    const std::int32_t threshold_;
    ElementList& elements_;
    const std::uint32_t last_;  // the last sample with two neighbours
    EdgeTrace* trace_;
    std::uint32_t falling_ = 0; // 0: no edge yet (sample 0 cannot be an edge)
    std::uint32_t rising_ = 0;
};

template <typename Line>
bool extractFrom(Line&& line, std::int32_t threshold, ElementList& elements, EdgeTrace* trace = nullptr) {
    elements.clear();
    elements.reserve(kInitialElementCapacity);
    if (trace != nullptr) trace->traced = false;
    if (line.count() <= 2) return false;
    EdgeWalker<std::remove_reference_t<Line>>(line, threshold, elements, trace).run();
    return elements.count() >= kMinLineElements;
}

}  // namespace

bool extractElements(const SampleList& samples, std::int32_t threshold, ElementList& elements) {
    return extractFrom(SampleListLine(samples), threshold, elements);
}

bool extractElements(const LineSamples& samples, std::int32_t threshold, ElementList& elements, EdgeTrace* trace) {
    return extractFrom(GreyRowLine(samples), threshold, elements, trace);
}

bool extractElementsFromTrace(const LineSamples& samples, const std::uint32_t* entries, std::uint32_t count,
                              ElementList& elements) {
    elements.clear();
    elements.reserve(kInitialElementCapacity);
    if (samples.count() <= 2) return false;
    GreyRowLine line(samples);
    // The threshold only serves the search over greys, which a trace does not make.
    EdgeWalker<GreyRowLine>(line, 1, elements).runTrace(entries, count);
    return elements.count() >= kMinLineElements;
}

}  // namespace vantry
