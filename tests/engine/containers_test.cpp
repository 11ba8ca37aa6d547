/*
 * Pins down the storage rules of the engine's basic containers: when they grow, by how much, and
 * what survives. It also checks that cached C strings are dropped when a text is replaced, how
 * coordinates are rounded, and the defaults of the decode options. The exact capacities are
 * asserted, so a change of growth policy fails here even if the contents stay right.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/types.h"

namespace vantry {
namespace {

// The first append fits in 4 bytes. The second needs 5, so the buffer grows to 2 + 3 + 10 = 15.
TEST(ByteBuffer, AppendGrowsToLengthPlusNeedPlusTenAndKeepsContent) {
    ByteBuffer buffer(4);
    buffer.append("ab", 2);
    buffer.append("cde", 3);
    EXPECT_EQ(buffer.capacity(), 15u);
    EXPECT_EQ(buffer.length(), 5u);
    EXPECT_EQ(std::memcmp(buffer.bytes(), "abcde", 5), 0);
}

// A caller must not reserve more room in the middle of filling a buffer, since a reallocation
// empties it.
TEST(ByteBuffer, ReserveDiscardsOnlyWhenItMustReallocate) {
    ByteBuffer buffer(4);
    buffer.append("ab", 2);
    buffer.reserve(4);
    EXPECT_EQ(buffer.length(), 2u);
    buffer.reserve(8);
    EXPECT_EQ(buffer.capacity(), 8u);
    EXPECT_EQ(buffer.length(), 0u);
}

TEST(ByteBuffer, PushDoublesCapacityStartingFromOne) {
    ByteBuffer buffer;
    // The capacity after each of five pushes: it doubles only when full, so the fourth push still
    // fits in 4.
    const std::uint32_t expected[] = {1, 2, 4, 4, 8};
    for (std::uint32_t capacity : expected) {
        buffer.push('x');
        EXPECT_EQ(buffer.capacity(), capacity);
    }
}

TEST(ByteBuffer, EqualsNeedsSameNonEmptyContent) {
    ByteBuffer a, b, c;
    EXPECT_FALSE(a.equals(b)) << "two empty buffers confirm nothing";
    a.append("AB", 2);
    b.append("AB", 2);
    c.append("AC", 2);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));
    b.push('C');
    EXPECT_FALSE(a.equals(b));
}

TEST(TextBuffer, CStrAllocatesLengthPlusOneOnceAndTerminates) {
    TextBuffer text;
    text.append("hello", 5);
    const char* first = text.cStr();
    EXPECT_EQ(text.cStringCapacity(), 6u);
    EXPECT_STREQ(first, "hello");
    EXPECT_EQ(text.cStr(), first) << "second call reuses the cache";
}

TEST(TextBuffer, AssignmentDropsTheTargetsCache) {
    TextBuffer source, target;
    source.append("new", 3);
    target.append("old text", 8);
    target.cStr();
    ASSERT_TRUE(target.hasCache());
    // A cache kept here would make cStr() go on returning the old text.
    target.assign(source);
    EXPECT_FALSE(target.hasCache());
    EXPECT_EQ(target.cStringCapacity(), 0u);
    EXPECT_STREQ(target.cStr(), "new");
}

TEST(ElementList, AssignFromAllocatesTwiceTheNeed) {
    const Element run[3] = {{1, 0, 0}, {2, 1, 0}, {3, 3, 0}};
    ElementList list;
    list.assignFrom(run, 3);
    EXPECT_EQ(list.capacity(), 6u);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list[2].width, 3u);
    // Two elements fit in the 6 already allocated, so the storage is reused.
    list.assignFrom(run, 2);
    EXPECT_EQ(list.capacity(), 6u) << "fits: no reallocation";
}

TEST(ResultList, RecordsStayConstructedAndAssignmentDropsTheirCache) {
    ResultList list;
    list.resetCapacity(1);
    BarcodeResult first;
    first.symbology = SYM_CODE39;
    first.text.append("ABC", 3);
    list.append(first);
    list[0].text.cStr();
    ASSERT_TRUE(list[0].text.hasCache());

    // Appending next writes over a used record whose cached string still says "ABC", so the
    // assignment has to drop it.
    list.setCount(0);  // emptied between decodes: the record and its storage stay
    BarcodeResult second;
    second.symbology = SYM_EAN8;
    second.text.append("12345670", 8);
    second.data.append("12345670", 8);
    list.append(second);
    EXPECT_EQ(list.capacity(), 1u);
    EXPECT_FALSE(list[0].text.hasCache());
    EXPECT_EQ(list[0].symbology, SYM_EAN8);
    EXPECT_TRUE(list[0].data.equals(second.data));

    list.append(first);  // full: doubles
    EXPECT_EQ(list.capacity(), 2u);
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list[0].symbology, SYM_EAN8) << "growth keeps earlier records";
}

TEST(RoundCoord, HalfUpForPositivesTruncationForNegatives) {
    struct Case {
        double value;
        std::int32_t expected;
    };
    // The last two values lie outside the 32-bit range and must give its limits, as a plain cast
    // of them would be undefined.
    const Case cases[] = {{2.5, 3}, {2.49, 2}, {0.0, 0}, {-2.7, -2}, {-0.5, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(roundCoord(c.value), c.expected) << c.value;
}

TEST(DecodeOptions, DefaultsOfAFreshRecord) {
    const DecodeOptions options;
    // The value 63 sets the six lowest bits of the mask.
    EXPECT_EQ(options.symbologyMask, 63u);
    EXPECT_EQ(options.barcodesToFind, 1u);
    EXPECT_EQ(options.showCheckDigit, 1);
    EXPECT_EQ(options.reserved, 1);
    EXPECT_EQ(options.traceOutline, 1);
    // One sum covers six switches, so a failure tells that a default changed but not which.
    EXPECT_EQ(options.verifyCheckDigit + options.showStartStop + options.code39Extended + options.upceToUpca +
                  options.runsOnly + options.showSymbologyId,
              0);
}

}  // namespace
}  // namespace vantry
