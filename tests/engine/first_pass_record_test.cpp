#include "engine/first_pass_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/dispatch.h"

namespace vantry {
namespace {

using Verdict = FirstPassRecord::Verdict;

// Enough elements at the first threshold to be read at a higher one.
constexpr std::uint32_t kReadable = kMinReadableElements;

EdgeTrace traceOf(const std::vector<std::uint32_t>& entries, bool same) {
    EdgeTrace trace;
    for (const std::uint32_t e : entries) trace.room.push(e);
    trace.count = static_cast<std::uint32_t>(entries.size());
    trace.traced = true;
    trace.same = same;
    return trace;
}

TEST(FirstPassRecord, ReplaysEachLinesVerdictInWalkOrder) {
    const std::vector<std::uint8_t> greys = {10, 20, 30, 40, 50};
    const EdgeTrace sameUnread = traceOf({7, 8}, true);
    const EdgeTrace changed = traceOf({1, 2, 3}, false);
    FirstPassRecord record;
    record.startRecording(1000);
    // Too few edges: even at most two more elements fall short.
    record.recordLine(kReadable - 3, false, nullptr, greys.data(), 5);
    record.recordLine(kReadable - 2, false, nullptr, greys.data(), 5);
    record.recordLine(kReadable, false, &sameUnread, greys.data(), 5);
    // A line read at the first threshold is walked again even with the same elements.
    record.recordLine(kReadable, true, &sameUnread, greys.data(), 5);
    record.recordLine(kReadable, false, &changed, greys.data(), 5);
    record.recordDirectionEnd();

    record.startReplay();
    FirstPassRecord::Replay r = record.next();
    EXPECT_EQ(r.verdict, Verdict::SkipFewEdges);
    r = record.next();
    ASSERT_EQ(r.verdict, Verdict::Walk);
    ASSERT_NE(r.greys, nullptr) << "untraced: its greys are kept";
    EXPECT_EQ(std::vector<std::uint8_t>(r.greys, r.greys + r.count), greys);
    EXPECT_FALSE(r.traced);
    EXPECT_EQ(record.next().verdict, Verdict::SkipSame);
    r = record.next();
    ASSERT_EQ(r.verdict, Verdict::Walk);
    ASSERT_TRUE(r.traced);
    EXPECT_EQ(std::vector<std::uint32_t>(r.trace, r.trace + r.traceCount), (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(r.count, 5u);
    EXPECT_EQ(r.greys, nullptr) << "a trace stands for the greys";
    r = record.next();
    ASSERT_TRUE(r.traced);
    EXPECT_EQ(std::vector<std::uint32_t>(r.trace, r.trace + r.traceCount), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(record.next().verdict, Verdict::DirectionEnd);
    // Past the record's end every line is walked from the image.
    r = record.next();
    EXPECT_EQ(r.verdict, Verdict::Walk);
    EXPECT_EQ(r.greys, nullptr);
    EXPECT_FALSE(r.traced);

    // A second replay gives the same verdicts again.
    record.startReplay();
    EXPECT_EQ(record.next().verdict, Verdict::SkipFewEdges);
}

TEST(FirstPassRecord, ForgettingMakesEveryLaterLineAWalkFromTheImage) {
    const std::vector<std::uint8_t> greys(20, 99);
    FirstPassRecord record;
    record.startRecording(100);
    record.recordLine(kReadable, false, nullptr, greys.data(), 20);
    record.recordLine(kReadable - 3, false, nullptr, greys.data(), 20);
    record.startReplay();
    EXPECT_NE(record.next().greys, nullptr);
    record.forget();
    const FirstPassRecord::Replay r = record.next();
    EXPECT_EQ(r.verdict, Verdict::Walk) << "the skip no longer holds on the painted-out image";
    EXPECT_EQ(r.greys, nullptr);
    // A new recording is valid again.
    record.startRecording(100);
    record.recordLine(kReadable - 3, false, nullptr, greys.data(), 20);
    record.startReplay();
    EXPECT_EQ(record.next().verdict, Verdict::SkipFewEdges);
}

TEST(FirstPassRecord, GreysAreKeptOnlyWhileTheyFit) {
    const std::vector<std::uint8_t> greys(8, 1);
    FirstPassRecord record;
    record.startRecording(20);
    for (int line = 0; line < 3; ++line) record.recordLine(kReadable, false, nullptr, greys.data(), 8);
    record.startReplay();
    EXPECT_NE(record.next().greys, nullptr);
    EXPECT_NE(record.next().greys, nullptr);
    const FirstPassRecord::Replay third = record.next();
    EXPECT_EQ(third.verdict, Verdict::Walk);
    EXPECT_EQ(third.greys, nullptr) << "24 greys do not fit in 20";
}

TEST(FirstPassRecord, RoomForGreysIsCappedAtSixteenMebibytes) {
    constexpr std::size_t kLine = 10u << 20;  // two of them pass the cap
    const std::vector<std::uint8_t> greys(kLine, 5);
    FirstPassRecord record;
    record.startRecording(2 * FirstPassRecord::kMostGreys);
    record.recordLine(kReadable, false, nullptr, greys.data(), static_cast<std::uint32_t>(kLine));
    record.recordLine(kReadable, false, nullptr, greys.data(), static_cast<std::uint32_t>(kLine));
    record.startReplay();
    EXPECT_NE(record.next().greys, nullptr);
    EXPECT_EQ(record.next().greys, nullptr);
}

}  // namespace
}  // namespace vantry
