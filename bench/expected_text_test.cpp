// The comparable texts of EAN/UPC reads with and without add-ons: the three
// readers write the same symbol in different forms, and a form taken wrongly
// would count a good read as wrong or a wrong one as good.
#include <gtest/gtest.h>

#include "bench/expected_text.h"

namespace vantry::bench {
namespace {

TEST(ComparableTextWithAddOn, SeparatedAddOnKeptAfterSpace) {
    EXPECT_EQ(comparableTextWithAddOn(Sym::Ean13, "5012345678900 12"), "5012345678900 12");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Ean13, "5012345678900-12345"), "5012345678900 12345");
}

TEST(ComparableTextWithAddOn, JoinedAddOnSplitByLength) {
    EXPECT_EQ(comparableTextWithAddOn(Sym::Ean13, "501234567890012"), "5012345678900 12");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Ean13, "501234567890012345"), "5012345678900 12345");
}

// UPC-A may come as 12 digits or widened to 13, with the add-on joined or not.
TEST(ComparableTextWithAddOn, UpcaInEitherLength) {
    EXPECT_EQ(comparableTextWithAddOn(Sym::Upca, "012345678905 12"), "0012345678905 12");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Upca, "01234567890512"), "0012345678905 12");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Upca, "01234567890512345"), "0012345678905 12345");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Upca, "001234567890512"), "0012345678905 12");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Upca, "0012345678905 12345"), "0012345678905 12345");
}

TEST(ComparableTextWithAddOn, MainNumberAloneHasNoAddOn) {
    EXPECT_EQ(comparableTextWithAddOn(Sym::Upca, "012345678905"), "0012345678905");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Ean13, "5012345678900"), "5012345678900");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Upce, "01234565"), comparableText(Sym::Upce, "01234565"));
}

// What follows the separator is not an add-on of 2 or 5 digits: the text
// must not compare equal to the main number or to a read with an add-on.
TEST(ComparableTextWithAddOn, MalformedAddOnStaysUnequal) {
    EXPECT_NE(comparableTextWithAddOn(Sym::Ean13, "5012345678900 123"), "5012345678900");
    EXPECT_NE(comparableTextWithAddOn(Sym::Ean13, "5012345678900 123"), "5012345678900 12");
    EXPECT_NE(comparableTextWithAddOn(Sym::Ean13, "5012345678900 1A"), "5012345678900");
    EXPECT_NE(comparableTextWithAddOn(Sym::Ean13, "50123456789001"), "5012345678900");
}

TEST(ComparableTextWithAddOn, OtherSymbologiesAsComparableText) {
    EXPECT_EQ(comparableTextWithAddOn(Sym::Code39, "AB 12"), "AB 12");
    EXPECT_EQ(comparableTextWithAddOn(Sym::Codabar, "A123B"), "123");
}

// Without add-ons the comparison drops whatever follows the main number.
TEST(ComparableText, AddOnDropped) {
    EXPECT_EQ(comparableText(Sym::Ean13, "5012345678900 12"), "5012345678900");
    EXPECT_EQ(comparableText(Sym::Upca, "012345678905 12345"), "0012345678905");
}

// One element string as the readers write it: bare with GS after a
// variable-length field, or with the identifiers in parentheses.
TEST(ComparableText, DataBarElementStringsCompareByTheirData) {
    const std::string bare = "0109501101530003\x1d" "10AB12";
    for (const Sym sym : {Sym::DataBar, Sym::DataBarLimited, Sym::DataBarExpanded}) {
        EXPECT_EQ(comparableText(sym, bare), "010950110153000310AB12");
        EXPECT_EQ(comparableText(sym, "(01)09501101530003(10)AB12"), "010950110153000310AB12");
    }
    EXPECT_NE(comparableText(Sym::DataBarExpanded, "(01)09501101530003(10)AB13"), comparableText(Sym::DataBar, bare));
}

}  // namespace
}  // namespace vantry::bench
