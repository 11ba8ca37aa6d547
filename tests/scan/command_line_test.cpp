/*
 * Runs word lists through parseCommandLine and checks the request or the error that comes back.
 * The parser records decode options as overrides, which applyOverrides then lays over a base,
 * either the first-run options or a stored profile. Tests about final option values therefore go
 * through resolved, while tests about spelling look at the request itself. An empty error string
 * means the words were accepted.
 */
#include "scan/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/types.h"
#include "scan/starting_options.h"

namespace vantry::scan {
namespace {

// The views borrow from words, which is often a temporary that dies with the calling statement.
// Tests read the outcome later, so it has to hold its own copies of file names and messages.
ParseOutcome parse(const std::vector<std::string>& words) {
    const std::vector<std::string_view> args(words.begin(), words.end());
    return parseCommandLine(args);
}

// The base must be filled before the overrides are applied; options that were not named on the
// command line keep their first-run value.
DecodeOptions resolved(const ScanRequest& request) {
    DecodeOptions options = firstRunOptions();
    applyOverrides(request.overrides, options);
    return options;
}

TEST(CommandLine, WithoutOptionsTheScanUsesTheFirstRunOptions) {
    const ParseOutcome parsed = parse({"a.png", "b.png"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.request.files, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(parsed.request.format, OutputFormat::Text);
    // No region is a state of its own, distinct from a region of zero size.
    EXPECT_FALSE(parsed.request.region.has_value());
    const DecodeOptions options = resolved(parsed.request);
    EXPECT_EQ(options.symbologyMask, SYM_EVERY);
    EXPECT_EQ(options.barcodesToFind, 1u);
    EXPECT_EQ(options.showCheckDigit, 1);
    EXPECT_EQ(options.verifyCheckDigit + options.showStartStop + options.code39Extended + options.upceToUpca, 0);
    // Like the application on a first run, the command tries harder unless told otherwise.
    EXPECT_EQ(options.tryHarder, 1);
    EXPECT_EQ(options.readAddOns, 0);
}

TEST(CommandLine, FastAndTryHarderSwitchTheThoroughEngineAndTheLastWins) {
    // With both switches present the later word decides, so the last two rows differ only in order
    // and end in 1 and 0.
    const struct {
        std::vector<std::string> words;
        std::uint8_t tryHarder;
    } cases[] = {
        {{"f.png"}, 1},
        {{"--fast", "f.png"}, 0},
        {{"--try-harder", "f.png"}, 1},
        {{"--fast", "--try-harder", "f.png"}, 1},
        {{"--try-harder", "--fast", "f.png"}, 0},
    };
    for (const auto& c : cases) {
        const ParseOutcome parsed = parse(c.words);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(resolved(parsed.request).tryHarder, c.tryHarder) << c.words.front();
    }
    // On top of a stored profile that has it off, --try-harder still turns it on.
    DecodeOptions stored;
    stored.tryHarder = 0;
    applyOverrides(parse({"--try-harder", "f.png"}).request.overrides, stored);
    EXPECT_EQ(stored.tryHarder, 1);
    // With neither switch given there is no override, so the stored value must pass through
    // unchanged.
    stored.tryHarder = 1;
    applyOverrides(parse({"f.png"}).request.overrides, stored);
    EXPECT_EQ(stored.tryHarder, 1);
}

TEST(CommandLine, EveryDecodeOptionReachesItsField) {
    // The values are chosen to differ from the first-run ones, such as 7 for a count of 1, so an
    // option that failed to reach its field would show. --hide-check-digit works in reverse: it
    // sets showCheckDigit to 0.
    const ParseOutcome parsed = parse({"--verify-check-digit", "--hide-check-digit", "--show-start-stop",
                                       "--code39-extended", "--upce-to-upca", "--add-ons", "-n", "7", "-s",
                                       "code39,upce", "--itf-min-digits", "4", "f.png"});
    ASSERT_EQ(parsed.error, "");
    const DecodeOptions options = resolved(parsed.request);
    EXPECT_EQ(options.symbologyMask, SYM_CODE39 | SYM_UPCE);
    EXPECT_EQ(options.barcodesToFind, 7u);
    EXPECT_EQ(options.verifyCheckDigit, 1);
    EXPECT_EQ(options.showCheckDigit, 0);
    EXPECT_EQ(options.showStartStop, 1);
    EXPECT_EQ(options.code39Extended, 1);
    EXPECT_EQ(options.upceToUpca, 1);
    EXPECT_EQ(options.readAddOns, 1);
    EXPECT_EQ(options.minItfDigits, 4);
    EXPECT_EQ(resolved(parse({"f.png"}).request).minItfDigits, 0) << "0: the engine's default of 6";
}

// A comma-separated list as typed after --symbologies, and the mask it must produce.
struct SymbologyCase {
    const char* list;
    std::uint32_t mask;
};

// Names in a list are joined bit by bit. Naming ean13 twice therefore changes nothing, and all
// swallows the code11 beside it.
const SymbologyCase symbologyCases[] = {
    {"all", SYM_EVERY},
    {"code128", SYM_CODE128},
    {"code39", SYM_CODE39},
    {"i2of5", SYM_I2OF5},
    {"ean13", SYM_EAN13},
    {"ean8", SYM_EAN8},
    {"codabar", SYM_CODABAR},
    {"code11", SYM_CODE11},
    {"upca", SYM_UPCA},
    {"upce", SYM_UPCE},
    {"ean13,ean8,ean13", SYM_EAN13 | SYM_EAN8},
    {"code93", SYM_CODE93},
    {"databar", SYM_DATABAR},
    {"databar-limited", SYM_DATABAR_LIMITED},
    {"databar-expanded", SYM_DATABAR_EXPANDED},
    {"code11,all", SYM_EVERY},
};

TEST(CommandLine, SymbologyNamesMapToTheirBits) {
    for (const SymbologyCase& c : symbologyCases) {
        SCOPED_TRACE(c.list);
        const ParseOutcome parsed = parse({"--symbologies", c.list, "f.png"});
        ASSERT_EQ(parsed.error, "");
        // Compares the override and not the resolved options: all equals the first-run mask, so a
        // resolved value would match even if nothing had been recorded.
        EXPECT_EQ(parsed.request.overrides.symbologyMask, c.mask);
    }
}

// Holds no expected values, because the test demands the same request from every row.
struct FormCase {
    const char* name;
    std::vector<std::string> args;
};

// The same request in every spelling the parser accepts.
const FormCase formCases[] = {
    {"separate values", {"--count", "3", "--region", "1,-2,30,40", "--format", "json", "--jobs", "4", "f.png"}},
    {"attached long values", {"--count=3", "--region=1,-2,30,40", "--format=json", "--jobs=4", "f.png"}},
    {"short options", {"-n", "3", "--region", "1,-2,30,40", "--format", "json", "-j", "4", "f.png"}},
    {"attached short values", {"-n3", "--region", "1,-2,30,40", "--format", "json", "-j4", "f.png"}},
    {"options after the file", {"f.png", "-n3", "--region", "1,-2,30,40", "--format", "json", "-j4"}},
};

TEST(CommandLine, ValuesAreReadInEveryForm) {
    for (const FormCase& c : formCases) {
        SCOPED_TRACE(c.name);
        const ParseOutcome parsed = parse(c.args);
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.request.overrides.barcodesToFind, 3u);
        // Has to stop the test when the region is absent, since the lines below dereference the
        // optional.
        ASSERT_TRUE(parsed.request.region.has_value());
        EXPECT_EQ(parsed.request.region->x, 1);
        // A negative coordinate is accepted as part of the list and is not taken for an option.
        EXPECT_EQ(parsed.request.region->y, -2);
        EXPECT_EQ(parsed.request.region->width, 30);
        EXPECT_EQ(parsed.request.region->height, 40);
        EXPECT_EQ(parsed.request.format, OutputFormat::Json);
        EXPECT_EQ(parsed.request.jobs, 4u);
        EXPECT_EQ(parsed.request.files, std::vector<std::string>{"f.png"});
    }
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    // Without the leading --, -n would take the next word as its value. After it, both words are
    // plain file names and help is not requested.
    const ParseOutcome parsed = parse({"--", "-n", "--help"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.request.files, (std::vector<std::string>{"-n", "--help"}));
    EXPECT_FALSE(parsed.request.showHelp);
}

// The arguments and the complete message they must produce.
struct ErrorCase {
    std::vector<std::string> args;
    const char* error;
};

// Messages quote the option as typed, -n or --count, and an attached value is split off first, so
// --count=4294967296 is reported under --count. That number is one above the limit 2^32 - 1. The
// word after -n is taken as its value even when it starts with a dash, as -1 shows. Numbers must
// use up their whole text, so 2x fails. A trailing comma leaves an empty name, and short switches
// cannot be joined, so -hv is unknown.
const ErrorCase errorCases[] = {
    {{"--frobnicate", "f.png"}, "unknown option '--frobnicate'"},
    {{"-x", "f.png"}, "unknown option '-x'"},
    {{"--count", "0", "f.png"}, "--count: '0' is not a whole number from 1 to 4294967295"},
    {{"-n", "-1", "f.png"}, "-n: '-1' is not a whole number from 1 to 4294967295"},
    {{"--count=4294967296", "f.png"}, "--count: '4294967296' is not a whole number from 1 to 4294967295"},
    {{"--count", "2x", "f.png"}, "--count: '2x' is not a whole number from 1 to 4294967295"},
    {{"f.png", "--count"}, "--count needs a value N"},
    {{"--symbologies", "code39,qr", "f.png"}, "--symbologies: unknown symbology 'qr' (choose from code128, code39, "
                                              "i2of5, ean13, ean8, codabar, code11, upca, upce, code93, databar, "
                                              "databar-limited, databar-expanded, all)"},
    {{"-s", "code39,", "f.png"}, "-s: empty symbology name (choose from code128, code39, i2of5, ean13, ean8, "
                                 "codabar, code11, upca, upce, code93, databar, databar-limited, "
                                 "databar-expanded, all)"},
    {{"--region", "1,2,3", "f.png"}, "--region: '1,2,3' is not four numbers X,Y,W,H"},
    {{"--region", "1,2,3,4,5", "f.png"}, "--region: '1,2,3,4,5' is not four numbers X,Y,W,H"},
    {{"--region", "1,2,3,9999999999", "f.png"}, "--region: '1,2,3,9999999999' is not four numbers X,Y,W,H"},
    {{"--format", "xml", "f.png"}, "--format: unknown format 'xml' (choose text or json)"},
    {{"--jobs", "0", "f.png"}, "--jobs: '0' is not a whole number from 1 to 1024"},
    {{"--itf-min-digits", "0", "f.png"}, "--itf-min-digits: '0' is not a whole number from 1 to 255"},
    {{"--itf-min-digits", "256", "f.png"}, "--itf-min-digits: '256' is not a whole number from 1 to 255"},
    {{"--itf-min-digits", "six", "f.png"}, "--itf-min-digits: 'six' is not a whole number from 1 to 255"},
    {{"--profile=yes", "f.png"}, "--profile takes no value"},
    {{"-hv"}, "unknown option '-hv'"},
    {{"-n", "2"}, "no image files given"},
};

TEST(CommandLine, BadUsageNamesTheOption) {
    for (const ErrorCase& c : errorCases) {
        SCOPED_TRACE(c.args.front());
        // The whole message is compared, including the list of symbology names and the numeric
        // limits, so a change to either has to be repeated in the table.
        EXPECT_EQ(parse(c.args).error, c.error);
    }
}

// Asking for help or the version lifts the rule that at least one file is needed, the rule behind
// the error for -n 2 alone.
TEST(CommandLine, HelpAndVersionNeedNoFiles) {
    EXPECT_TRUE(parse({"--help"}).request.showHelp);
    EXPECT_TRUE(parse({"-h"}).request.showHelp);
    EXPECT_TRUE(parse({"--version"}).request.showVersion);
    EXPECT_EQ(parse({"--version"}).error, "");
}

TEST(CommandLine, TheUsageTextListsEveryOption) {
    const std::string usage = usageText();
    for (const char* option : {"--symbologies", "--count", "--verify-check-digit", "--hide-check-digit",
                               "--show-start-stop", "--code39-extended", "--upce-to-upca", "--region", "--profile",
                               "--format", "--jobs", "--help", "--version"}) {
        // Looks for the name anywhere in the text, which leaves wording and layout free to change.
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace vantry::scan
