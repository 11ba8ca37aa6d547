#include <gtest/gtest.h>

#include "engine/reader.h"
#include "tests/engine/grey_images.h"

namespace vantry {
namespace {

using test::makeBlank;

TEST(ReaderCrop, BoundsAreInclusiveAndClampedToTheImage) {
    GreyImage image;
    makeBlank(image, 100, 80);
    struct Case {
        Region region;
        int status;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        {{20, 30, 10, 10}, READER_OK, 11, 11},
        {{98, 0, 5, 5}, READER_OK, 2, 6},       // x = W - 2: columns W - 2 and W - 1
        {{0, 0, 1000, 1000}, READER_OK, 100, 80},
        {{-1, 0, 10, 10}, READER_BAD_REGION, 0, 0},
        {{0, -1, 10, 10}, READER_BAD_REGION, 0, 0},
        {{99, 0, 10, 10}, READER_BAD_REGION, 0, 0},  // x = W - 1
        {{0, 79, 10, 10}, READER_BAD_REGION, 0, 0},
        {{0, 0, 0, 10}, READER_BAD_REGION, 0, 0},
        {{0, 0, 10, 0}, READER_BAD_REGION, 0, 0},
        {{0, 0, -5, 10}, READER_BAD_REGION, 0, 0},
    };
    for (const Case& c : cases) {
        Reader reader;
        ResultList results;
        EXPECT_EQ(reader.decode(image, results, &c.region), c.status)
            << c.region.x << "," << c.region.y << " " << c.region.width << "x" << c.region.height;
        if (c.status != READER_OK) continue;
        EXPECT_EQ(reader.workingImage().width, c.width);
        EXPECT_EQ(reader.workingImage().height, c.height);
    }
}

TEST(ReaderCrop, CopiesTheRegionsPixels) {
    GreyImage image;
    makeBlank(image, 100, 80);
    for (std::uint32_t y = 0; y < 80; ++y)
        for (std::uint32_t x = 0; x < 100; ++x) image.pixels[y * 100 + x] = static_cast<std::uint8_t>(x + y);
    Reader reader;
    ResultList results;
    const Region region{20, 30, 10, 10};
    ASSERT_EQ(reader.decode(image, results, &region), READER_OK);
    EXPECT_EQ(reader.workingImage().at(0, 0), 50);
    EXPECT_EQ(reader.workingImage().at(10, 10), 70);
}

TEST(ReaderCrop, ShiftsEveryResultInTheListByTheRegionOrigin) {
    GreyImage image;
    makeBlank(image, 100, 80);
    ResultList results;
    results.resetCapacity(1);
    BarcodeResult earlier;
    earlier.corners = {Point{5, 6}, Point{7, 6}, Point{5, 8}, Point{7, 8}};
    results.append(earlier);
    Reader reader;
    const Region region{20, 30, 10, 10};
    ASSERT_EQ(reader.decode(image, results, &region), READER_OK);
    EXPECT_EQ(results[0].corners[0], (Point{25, 36}));
    EXPECT_EQ(results[0].corners[3], (Point{27, 38}));

    const Region rejected{-1, 0, 5, 5};
    EXPECT_EQ(reader.decode(image, results, &rejected), READER_BAD_REGION);
    EXPECT_EQ(results[0].corners[0], (Point{25, 36})) << "a rejected region changes nothing";
}

TEST(Reader, SetOptionsCopiesTheWholeRecord) {
    Reader reader;
    EXPECT_EQ(reader.currentOptions().symbologyMask, 63u);
    DecodeOptions options;
    options.symbologyMask = SYM_CODE39;
    options.barcodesToFind = 4;
    reader.setOptions(options);
    options.barcodesToFind = 9;
    EXPECT_EQ(reader.currentOptions().symbologyMask, SYM_CODE39);
    EXPECT_EQ(reader.currentOptions().barcodesToFind, 4u);
}

TEST(Reader, TinyOrBlankImagesDecodeToNothing) {
    struct Case {
        std::uint32_t width, height;
    };
    for (const Case c : {Case{59, 500}, Case{500, 59}, Case{60, 60}, Case{1, 1}}) {
        GreyImage image;
        makeBlank(image, c.width, c.height);
        Reader reader;
        ResultList results;
        EXPECT_EQ(reader.decode(image, results), READER_OK);
        EXPECT_EQ(results.count(), 0u);
    }
}

}  // namespace
}  // namespace vantry

namespace vantry {
namespace {

TEST(Reader, AnImageWithASizeButNoPixelsIsRefused) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        const Region* region;
    };
    const Region corner{0, 0, 10, 10};
    const Case cases[] = {
        {"whole image", 100, 100, nullptr},
        {"region", 100, 100, &corner},
        {"one row", 100, 1, nullptr},
    };
    for (const Case& c : cases) {
        GreyImage hollow;  // width and height set, pixels left null
        hollow.width = c.width;
        hollow.height = c.height;
        Reader reader;
        ResultList results;
        EXPECT_EQ(reader.decode(hollow, results, c.region), READER_NO_PIXELS) << c.name;
        EXPECT_EQ(results.count(), 0u) << c.name;
    }
    GreyImage empty;  // no size and no pixels: nothing to read, and nothing wrong
    Reader reader;
    ResultList results;
    EXPECT_EQ(reader.decode(empty, results), READER_OK);
}

TEST(Reader, AnImpossibleWorkingCopyIsReportedAndTheReaderStaysUsable) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer aborts on a failed allocation instead of throwing";
#endif
    GreyImage absurd;  // claims 2^64 pixels; the copy cannot be allocated
    absurd.width = 0xFFFFFFFFu;
    absurd.height = 0xFFFFFFFFu;
    Reader reader;
    ResultList results;
    EXPECT_EQ(reader.decode(absurd, results), READER_NO_MEMORY);
    EXPECT_EQ(reader.workingImage().pixels, nullptr);

    GreyImage blank;
    test::makeBlank(blank, 100, 100);
    EXPECT_EQ(reader.decode(blank, results), READER_OK);
}

}  // namespace
}  // namespace vantry
