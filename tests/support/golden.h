// The golden record of the engine's output: every result (symbology, text,
// data, corners, bar count, direction, order) of rendered symbols and of the
// photograph corpus under a fixed list of option sets, one text line per
// image and option set. The same code writes the record (tests/tools/
// make_golden) and checks it (the golden tests), so a difference is always a
// change of the engine's behaviour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reader.h"
#include "engine/types.h"

namespace vantry::test {

struct GoldenOptionSet {
    std::string name;
    DecodeOptions options;
    bool middleRegion = false;  // decode only the middle of the image
};

// The rendered half: every line, in file order.
std::vector<std::string> renderedGoldenLines();

// The option sets every corpus image is read under; `folderMask` is the
// symbology of the image's folder (all nine for folders without one) and
// `fullAscii` whether the folder holds Full ASCII Code 39.
std::vector<GoldenOptionSet> corpusOptionSets(std::uint32_t folderMask, bool fullAscii);

// The symbology a corpus folder is named for ("ean13-2" -> SYM_EAN13); all
// nine for a folder named for none (the false positives).
std::uint32_t corpusFolderMask(const std::string& folder);

// The lines of one image: name, then each option set's results.
std::vector<std::string> goldenLinesOf(const std::string& name, const GreyImage& image,
                                       const std::vector<GoldenOptionSet>& sets);

// Reads the golden file at path, one entry per line; empty when it is missing.
std::vector<std::string> readGoldenFile(const std::string& path);

// The first `limit` differences between expected and actual, as readable
// lines; empty when they agree.
std::vector<std::string> goldenDifferences(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& actual,
                                           std::size_t limit);

}  // namespace vantry::test
