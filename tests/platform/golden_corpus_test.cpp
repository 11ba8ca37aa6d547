// The engine reproduces its golden record on the photograph corpus
// (tests/golden/corpus.txt). The corpus lives beside the repository, not in
// it; without it the test is skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform_support/corpus_golden.h"
#include "tests/support/golden.h"

namespace vantry::test {
namespace {

constexpr std::size_t kDifferencesShown = 20;

TEST(Golden, CorpusReadsAsRecorded) {
    const std::string corpus = defaultCorpusPath();
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    const std::string path = std::string(VANTRY_GOLDEN_DIR) + "/corpus.txt";
    const std::vector<std::string> golden = readGoldenFile(path);
    ASSERT_FALSE(golden.empty()) << "no golden record at " << path;
    const std::vector<std::string> differences =
        goldenDifferences(golden, corpusGoldenLines(corpus), kDifferencesShown);
    for (const std::string& difference : differences) ADD_FAILURE() << difference;
}

}  // namespace
}  // namespace vantry::test
