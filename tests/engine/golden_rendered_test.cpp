// The engine reproduces its golden record on rendered symbols: every result,
// corner and order under every option set in tests/golden/rendered.txt.
// scripts/make-golden.sh rewrites the record when a change is meant.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/golden.h"

namespace vantry::test {
namespace {

constexpr std::size_t kDifferencesShown = 20;

TEST(Golden, RenderedSymbolsReadAsRecorded) {
    const std::string path = std::string(VANTRY_GOLDEN_DIR) + "/rendered.txt";
    const std::vector<std::string> golden = readGoldenFile(path);
    ASSERT_FALSE(golden.empty()) << "no golden record at " << path;
    const std::vector<std::string> differences = goldenDifferences(golden, renderedGoldenLines(), kDifferencesShown);
    for (const std::string& difference : differences) ADD_FAILURE() << difference;
}

}  // namespace
}  // namespace vantry::test
