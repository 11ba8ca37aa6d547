// Expects one symbol to read at every given angle, upright and mirrored,
// with the right symbology and text, and in both reading directions overall.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scan.h"

namespace vantry::test {

inline void expectReadEverywhere(const std::string& name, const Picture& upright, const DecodeOptions& options,
                                 const std::vector<double>& angles, std::uint32_t symbology,
                                 const std::string& text) {
    bool sawForward = false, sawBackward = false;
    for (bool mirrored : {false, true}) {
        const Picture symbol = mirrored ? mirror(upright) : upright;
        for (double degrees : angles) {
            SCOPED_TRACE(name + (mirrored ? " mirrored" : "") + " at " + std::to_string(degrees));
            const auto reads = scan(placedAndRotated(symbol, degrees), options);
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0].symbology, symbology);
            EXPECT_EQ(reads[0].text, text);
            (reads[0].forward ? sawForward : sawBackward) = true;
        }
    }
    EXPECT_TRUE(sawForward) << name;
    EXPECT_TRUE(sawBackward) << name;
}

}  // namespace vantry::test
