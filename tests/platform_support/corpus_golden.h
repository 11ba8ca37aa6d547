// The corpus half of the golden record: every photograph of the corpus
// (folders <symbology>-<n> of PNG files), loaded through the platform layer
// as vantry-scan loads it, read under the corpus option sets.
#pragma once

#include <string>
#include <vector>

namespace vantry::test {

// The corpus beside the repository (../shared/corpus), or $VANTRY_CORPUS.
std::string defaultCorpusPath();

// The golden lines of every image of the corpus, folders and files in name
// order. An image that does not load gives one line saying so.
std::vector<std::string> corpusGoldenLines(const std::string& corpusPath);

}  // namespace vantry::test
