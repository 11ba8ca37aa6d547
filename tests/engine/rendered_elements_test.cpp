// A rendered Code 39 symbol sampled across its bars yields the element widths
// the encoder drew, horizontally and vertically.
#include <gtest/gtest.h>

#include "engine/elements.h"
#include "tests/support/line_walks.h"
#include "tests/support/symbols.h"

namespace vantry {
namespace {

TEST(RenderedElements, Code39WidthsMatchTheEncodersPattern) {
    test::RenderSpec spec;
    spec.symbology = SYM_CODE39;
    spec.data = "AB";
    spec.moduleWidth = 3;
    const std::vector<std::uint32_t> drawn = test::elementWidths(spec);
    const test::Picture upright = test::render(spec);

    for (double degrees : {0.0, 90.0}) {
        const test::Picture picture = degrees == 0.0 ? upright : test::rotate(upright, degrees);
        GreyImage image;
        picture.toGrey(image);
        SampleList samples;
        LinePlacement placement;
        test::sampleLine(image, static_cast<float>(degrees), 0, 5, 0, samples, placement);
        ElementList elements;
        ASSERT_TRUE(extractElements(samples, 10, elements)) << degrees;
        ASSERT_EQ(elements.count(), drawn.size() + 2) << degrees << ": margin, the symbol, margin";
        // A vertical line through a symbol turned counter-clockwise meets its
        // last bar first.
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const std::size_t element = degrees == 0.0 ? i + 1 : drawn.size() - i;
            EXPECT_EQ(elements[static_cast<std::uint32_t>(element)].width, drawn[i]) << degrees << " element " << i;
        }
    }
}

}  // namespace
}  // namespace vantry
