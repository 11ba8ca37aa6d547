#include "cli/job_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace vantry::cli {
namespace {

struct PoolCase {
    const char* name;
    std::size_t items;
    unsigned workers;
};

const PoolCase poolCases[] = {
    {"one worker", 9, 1},
    {"more items than workers", 23, 4},
    {"more workers than items", 3, 8},
    {"no items", 0, 4},
};

// Early items take longest, so later ones finish first and must wait.
TEST(JobPool, ResultsArriveInItemOrderWhateverOrderTheyFinish) {
    for (const PoolCase& c : poolCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> delivered;
        std::vector<std::size_t> progress;
        runInOrder<std::size_t>(
            c.items, c.workers,
            [&](std::size_t i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2 * (c.items - i)));
                return i * 10;
            },
            [&](std::size_t result) { delivered.push_back(result); },
            [&](std::size_t finished) { progress.push_back(finished); });
        ASSERT_EQ(delivered.size(), c.items);
        for (std::size_t i = 0; i < c.items; ++i) EXPECT_EQ(delivered[i], i * 10);
        for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
        if (c.items > 0) {
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.back(), c.items);
        }
    }
}

}  // namespace
}  // namespace vantry::cli
