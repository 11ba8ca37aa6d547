/*
 * Turns vantry-scan's arguments into a ScanRequest and writes the usage text, both driven by one
 * table of options. The parser walks the arguments once, finds the row of each option and calls
 * its apply function, which checks the value and stores it in the request. Problems travel back as
 * strings, an empty one meaning success, and the first problem ends the walk. Checks that span
 * several arguments, such as the number of files, come after it. No image is opened here: the
 * request only records what was asked for.
 */
#include "scan/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "engine/types.h"
#include "scan/aim_identifier.h"
#include "scan/standard_input.h"
#include "scan/symbology_table.h"

namespace vantry::scan {
namespace {

constexpr std::string_view kAllSymbologies = "all";
// Bounds --jobs and also appears in its error message, so the two change together.
constexpr unsigned kMaxJobs = 1024;

// Applies an option's value to the request; returns what is wrong with the
// value, or nothing.
using ApplyOption = std::string (*)(ScanRequest&, std::string_view value);

// An empty valueName steers the parser as well as the help: the option then refuses an attached
// value, leaves the next argument alone, and its apply function gets an empty view.
struct OptionSpec {
    std::string_view longName;
    char shortName;              // '\0': long form only
    std::string_view valueName;  // empty: the option takes no value
    std::string_view help;
    ApplyOption apply;
};

// Accepts decimal digits alone, and only when they fill the whole text: "3x", " 3", "+3" and "-3"
// all give nothing. Both bounds are inclusive, and a number too large for 64 bits is refused by
// from_chars. Callers rely on the range when they narrow the result.
std::optional<std::uint64_t> parseUnsigned(std::string_view text, std::uint64_t low, std::uint64_t high) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Takes a leading minus sign, unlike parseUnsigned, so negative coordinates get through here and
// are left for the decoder to judge against the image. Values outside 32 bits give nothing.
std::optional<std::int32_t> parseSigned32(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string quoted(std::string_view text) {
    std::string out(1, '\'');
    out += text;
    out += '\'';
    return out;
}

// The short names, then "all", comma-separated.
std::string symbologyChoices() {
    // Every name is followed by a comma and a space, so that "all" can be appended directly.
    // helpOf relies on "all" being the very end of the string.
    std::string choices;
    for (const SymbologyRow& row : kSymbologies) choices += std::string(row.shortName) + ", ";
    return choices + std::string(kAllSymbologies);
}

std::optional<std::uint32_t> symbologyBit(std::string_view name) {
    if (name == kAllSymbologies) return SYM_EVERY;
    return symbologyBitNamed(name);
}

// Combines the listed names into one mask, so a repeated name changes nothing. The request is
// written only after the last name is accepted, and a later --symbologies replaces the mask of an
// earlier one.
std::string setSymbologies(ScanRequest& request, std::string_view list) {
    std::uint32_t mask = 0;
    std::size_t start = 0;
    // The comparison is <= so that an empty last piece is looked at too: for "a," start reaches 2,
    // the list's length, and the empty name there is looked up like any other. An empty list is
    // likewise looked up once.
    while (start <= list.size()) {
        // find gives npos after the last comma, and min turns that into the end of the list; start
        // then becomes size + 1, which ends the loop.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name = list.substr(start, comma - start);
        const std::optional<std::uint32_t> bit = symbologyBit(name);
        if (!bit) {
            return (name.empty() ? std::string("empty symbology name") : "unknown symbology " + quoted(name)) +
                   " (choose from " + symbologyChoices() + ")";
        }
        mask |= *bit;
        start = comma + 1;
    }
    request.overrides.symbologyMask = mask;
    return {};
}

std::string setCount(ScanRequest& request, std::string_view value) {
    // Zero is refused. 4294967296 still fits the 64-bit parse but lies above the upper bound, so
    // the cast below cannot wrap.
    const auto count = parseUnsigned(value, 1, std::numeric_limits<std::uint32_t>::max());
    if (!count) return quoted(value) + " is not a whole number from 1 to 4294967295";
    request.overrides.barcodesToFind = static_cast<std::uint32_t>(*count);
    return {};
}

std::string setItfMinDigits(ScanRequest& request, std::string_view value) {
    // The upper bound is that of the 8-bit field, so that 256 is refused instead of being stored
    // as 0.
    const auto digits = parseUnsigned(value, 1, std::numeric_limits<std::uint8_t>::max());
    if (!digits) return quoted(value) + " is not a whole number from 1 to 255";
    request.overrides.minItfDigits = static_cast<std::uint8_t>(*digits);
    return {};
}

std::string setRegion(ScanRequest& request, std::string_view value) {
    std::array<std::int32_t, 4> numbers{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The first three numbers must end at a comma, while the fourth takes everything that is
        // left. "1,2,3" therefore fails for want of a third comma, and "1,2,3,4,5" fails because
        // "4,5" is not a number.
        const std::size_t comma = i + 1 < numbers.size() ? value.find(',', start) : value.size();
        if (comma == std::string_view::npos) return quoted(value) + " is not four numbers X,Y,W,H";
        const std::optional<std::int32_t> number = parseSigned32(value.substr(start, comma - start));
        if (!number) return quoted(value) + " is not four numbers X,Y,W,H";
        numbers[i] = *number;
        start = comma + 1;
    }
    // Set only when all four numbers were read, so a bad value leaves no half-filled region. Their
    // signs and sizes are not checked here.
    request.region = Region{numbers[0], numbers[1], numbers[2], numbers[3]};
    return {};
}

std::string setFormat(ScanRequest& request, std::string_view value) {
    // The match is exact and case-sensitive, so "JSON" is refused.
    if (value == "text") {
        request.format = OutputFormat::Text;
    } else if (value == "json") {
        request.format = OutputFormat::Json;
    } else {
        return "unknown format " + quoted(value) + " (choose text or json)";
    }
    return {};
}

std::string setJobs(ScanRequest& request, std::string_view value) {
    // The lower bound keeps 0 out, since the request uses 0 for the default of one job per core.
    const auto jobs = parseUnsigned(value, 1, kMaxJobs);
    if (!jobs) return quoted(value) + " is not a whole number from 1 to " + std::to_string(kMaxJobs);
    request.jobs = static_cast<unsigned>(*jobs);
    return {};
}

std::string setAnnotate(ScanRequest& request, std::string_view value) {
    // An empty annotatePath means that no annotation is wanted, so storing the empty value of
    // "--annotate=" would silently drop the option.
    if (value.empty()) return "needs a file name";
    request.annotatePath = std::string(value);
    return {};
}

// The functions from here to setVersion serve options without a value and cannot fail. Apart from
// the pair that shares tryHarder, they only switch a flag on, so repeating one changes nothing.
std::string setVerifyCheckDigit(ScanRequest& r, std::string_view) { r.overrides.verifyCheckDigit = true; return {}; }
std::string setHideCheckDigit(ScanRequest& r, std::string_view) { r.overrides.hideCheckDigit = true; return {}; }
std::string setShowStartStop(ScanRequest& r, std::string_view) { r.overrides.showStartStop = true; return {}; }
std::string setCode39Extended(ScanRequest& r, std::string_view) { r.overrides.code39Extended = true; return {}; }
std::string setUpceToUpca(ScanRequest& r, std::string_view) { r.overrides.upceToUpca = true; return {}; }
// Stores an explicit false instead of clearing the optional, since an unset tryHarder would leave
// the choice to the starting options.
std::string setFast(ScanRequest& r, std::string_view) { r.overrides.tryHarder = false; return {}; }
std::string setTryHarder(ScanRequest& r, std::string_view) { r.overrides.tryHarder = true; return {}; }
std::string setAddOns(ScanRequest& r, std::string_view) { r.overrides.readAddOns = true; return {}; }
std::string setGs1Text(ScanRequest& r, std::string_view) { r.gs1Text = true; return {}; }
std::string setProfile(ScanRequest& r, std::string_view) { r.useProfile = true; return {}; }
std::string setHelp(ScanRequest& r, std::string_view) { r.showHelp = true; return {}; }
std::string setVersion(ScanRequest& r, std::string_view) { r.showVersion = true; return {}; }

// The help of --symbologies, whose names come from the symbology table in
// place of kNamesMark.
constexpr std::string_view kNamesMark = "NAMES";
// The word NAMES has to stay in this text exactly as kNamesMark spells it, or helpOf finds no
// place for the list.
constexpr std::string_view kSymbologiesHelp = "symbologies to look for, comma-separated: NAMES (default all)";

// The options in the order the usage text lists them. A new option is one
// row here and one apply function above.
constexpr std::array<OptionSpec, 19> kOptions = {{
    {"symbologies", 's', "LIST", kSymbologiesHelp, setSymbologies},
    {"count", 'n', "N", "barcodes to find per file (default 1)", setCount},
    {"verify-check-digit", '\0', "", "take the last character of Code 39 and Interleaved 2 of 5 as a check character and accept "
     "only symbols where it is right (no effect on the other symbologies)",
     setVerifyCheckDigit},
    {"hide-check-digit", '\0', "",
     "leave check characters out of the text (for Code 39 and Interleaved 2 of 5 only together with "
     "--verify-check-digit, since otherwise their last character is data)",
     setHideCheckDigit},
    {"show-start-stop", '\0', "", "wrap the text in the symbol's start and stop characters", setShowStartStop},
    {"code39-extended", '\0', "", "read Code 39 as Full ASCII", setCode39Extended},
    {"upce-to-upca", '\0', "", "report UPC-E symbols as their UPC-A expansion", setUpceToUpca},
    {"fast", '\0', "",
     "the sweep alone, exactly as the desktop application reads with its defaults: quicker, but it misses "
     "more symbols in photographs",
     setFast},
    {"try-harder", '\0', "",
     "when the sweep finds fewer barcodes than wanted, also run the thorough engine, which locates "
     "barcode regions and reads them with sub-pixel lines (the default, unless --profile says otherwise)",
     setTryHarder},
    {"add-ons", '\0', "",
     "also read the 2- or 5-digit add-on beside an EAN-13, UPC-A, EAN-8 or UPC-E symbol, appended to its "
     "text after a space: 9780201379624 52495",
     setAddOns},
    {"itf-min-digits", '\0', "N",
     "report Interleaved 2 of 5 symbols of at least N digits, a check digit included (default 6: a line "
     "that leaves a longer symbol through its bars' ends can read a shorter one)",
     setItfMinDigits},
    {"gs1-text", '\0', "",
     "write the text of GS1-128 and DataBar symbols as element strings, each application identifier in "
     "parentheses: "
     "(01)09501101530003(10)AB12; data that do not split into known fields keep their text, with a "
     "warning on standard error",
     setGs1Text},
    {"region", '\0', "X,Y,W,H",
     "decode only the area from column X, row Y, W columns and H rows further (bounds included)", setRegion},
    {"profile", '\0', "",
     "start from the options saved by the desktop application; the other options apply on top", setProfile},
    {"format", '\0', "FORMAT", "text (default) or json: one object per file and line", setFormat},
    {"annotate", '\0', "OUT.png",
     "also write the image with the overlay the desktop application draws (one FILE only)",
     setAnnotate},
    {"jobs", 'j', "N", "files decoded at once (default: one per core)", setJobs},
    {"help", 'h', "", "show this text and exit", setHelp},
    {"version", '\0', "", "show the version and exit", setVersion},
}};
// With fewer rows than the declared array size, the rows left over would have a null apply and an
// empty name. Checking the last row catches that at compile time; too many rows do not compile
// anyway.
static_assert(kOptions.back().apply != nullptr, "every row of the option table is filled");

// Names must match in full: an abbreviation such as "--symb" is not found. The returned pointer is
// into the constant table and stays valid.
const OptionSpec* findLong(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.longName == name) return &spec;
    }
    return nullptr;
}

const OptionSpec* findShort(char name) {
    for (const OptionSpec& spec : kOptions) {
        // Rows without a short form hold '\0', so without the first test an argument of a dash and
        // a NUL character would match one of them.
        if (spec.shortName != '\0' && spec.shortName == name) return &spec;
    }
    return nullptr;
}

// Walks the arguments; `at` indexes the one being read.
class Parser {
public:
    // Keeps a reference, so the vector must outlive the parser, as it does in parseCommandLine.
    explicit Parser(const std::vector<std::string_view>& args) : args_(args) {}

    // Options and files may be mixed in any order until "--", after which everything is a file. In
    // "-n 2 a.png -- -b.png" the files are "a.png" and "-b.png".
    ParseOutcome run() {
        ParseOutcome outcome;
        bool optionsEnded = false;
        // The loop's own step moves past the current argument; applyNextValue adds another when an
        // option uses up the one after it.
        for (at_ = 0; at_ < args_.size() && outcome.error.empty(); ++at_) {
            const std::string_view arg = args_[at_];
            // The order of the tests matters: arg.empty() guards arg[0], and a lone "-" is taken
            // as a file before it can reach readShort, which needs a second character.
            if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
                outcome.request.files.emplace_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg.starts_with("--")) {
                outcome.error = readLong(arg.substr(2), outcome.request);
            } else {
                outcome.error = readShort(arg, outcome.request);
            }
        }
        const ScanRequest& request = outcome.request;
        // Help and version need no files, so they are exempt from this check. An earlier error is
        // kept, since each check runs only while there is none.
        if (outcome.error.empty() && request.files.empty() && !request.showHelp && !request.showVersion) {
            outcome.error = "no image files given";
        }
        if (outcome.error.empty() && !request.annotatePath.empty() && request.files.size() > 1) {
            outcome.error = "--annotate: takes one image file, not " + std::to_string(request.files.size());
        }
        if (outcome.error.empty() &&
            std::count(request.files.begin(), request.files.end(), kStandardInputName) > 1) {
            outcome.error = "'-' (standard input) can be given only once";
        }
        return outcome;
    }

private:
    std::string readLong(std::string_view body, ScanRequest& request) {
        // Only the first "=" separates name from value, so a value may contain more of them.
        // Without one, equals is npos and the name is the whole body.
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        const std::string spelled = "--" + std::string(name);
        const OptionSpec* spec = findLong(name);
        if (spec == nullptr) return "unknown option " + quoted(spelled);
        if (spec->valueName.empty()) {
            if (equals != std::string_view::npos) return spelled + " takes no value";
            return spec->apply(request, {});
        }
        // An attached value may be empty: "--count=" passes an empty text on to setCount, which
        // refuses it, instead of taking the next argument.
        if (equals != std::string_view::npos) return withName(spelled, spec->apply(request, body.substr(equals + 1)));
        return applyNextValue(*spec, spelled, request);
    }

    // Short options take their value attached (-n3) or as the next argument.
    std::string readShort(std::string_view arg, ScanRequest& request) {
        // Names the option in messages without its value, so "-nx" is reported as "-n: 'x' is not
        // a whole number from 1 to 4294967295".
        const std::string spelled = std::string(arg.substr(0, 2));
        const OptionSpec* spec = findShort(arg[1]);
        if (spec == nullptr) return "unknown option " + quoted(spelled);
        if (spec->valueName.empty()) {
            // Short options cannot be bundled: "-hs" is refused as a whole instead of being read
            // as "-h -s".
            if (arg.size() > 2) return "unknown option " + quoted(arg);
            return spec->apply(request, {});
        }
        if (arg.size() > 2) return withName(spelled, spec->apply(request, arg.substr(2)));
        return applyNextValue(*spec, spelled, request);
    }

    // Takes the next argument whatever it looks like, so "--region -5,0,10,10" works, and so does
    // a value of "-" or "--". Fails only when no argument follows.
    std::string applyNextValue(const OptionSpec& spec, const std::string& spelled, ScanRequest& request) {
        if (at_ + 1 >= args_.size()) return spelled + " needs a value " + std::string(spec.valueName);
        ++at_;
        return withName(spelled, spec.apply(request, args_[at_]));
    }

    // Puts the option's name before a problem and leaves success, the empty string, empty, since
    // run takes any text as an error.
    static std::string withName(const std::string& spelled, std::string problem) {
        return problem.empty() ? problem : spelled + ": " + problem;
    }

    const std::vector<std::string_view>& args_;
    std::size_t at_ = 0;
};

// Breaks text at spaces into lines that end before `width`, every line after
// the first indented to `indent`.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
    std::string out;
    std::size_t column = indent;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // The 1 stands for the space before the word. With a width of 100 and column at 90, a word
        // of 9 characters still fits at exactly 100, and one of 10 moves to the next line. A word
        // at the start of a line is never moved, so one that is too long stands alone.
        if (column > indent && column + 1 + word.size() > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        start = end + 1;
    }
    return out;
}

std::string helpOf(const OptionSpec& spec) {
    std::string help(spec.help);
    const std::size_t mark = help.find(kNamesMark);
    if (mark == std::string::npos) return help;
    // "a, b, or all": the last name before "all" takes "or".
    std::string names = symbologyChoices();
    // Inserting just before the final "all" turns "a, b, all" into "a, b, or all".
    names.insert(names.size() - kAllSymbologies.size(), "or ");
    return help.replace(mark, kNamesMark.size(), names);
}

std::string optionColumn(const OptionSpec& spec) {
    // Options without a short form get four spaces, the width of "-n, ", so that the long names
    // line up.
    std::string column = spec.shortName != '\0' ? std::string("-") + spec.shortName + ", " : "    ";
    column += "--";
    column += spec.longName;
    if (!spec.valueName.empty()) {
        column += ' ';
        column += spec.valueName;
    }
    return column;
}

}  // namespace

ParseOutcome parseCommandLine(const std::vector<std::string_view>& args) { return Parser(args).run(); }

std::string usageText() {
    constexpr std::size_t kHelpColumn = 30;
    constexpr std::size_t kLineWidth = 100;
    std::string text =
        "Usage: vantry-scan [OPTIONS] FILE...\n"
        "Reads 1-D barcodes (Code 128, Code 39, Interleaved 2 of 5, EAN-13, EAN-8, Codabar, Code 11,\n"
        "UPC-A, UPC-E, Code 93, GS1 DataBar, DataBar Limited and DataBar Expanded) in image files:\n"
        "PNG, JPEG, GIF, BMP, TIFF, WebP and the other formats Qt reads here, and EMF and WMF\n"
        "pictures, drawn with their narrowest bar 3 pixels wide.\n"
        "A FILE that is a folder stands for the image files in it and its subfolders, picked by their\n"
        "suffix and taken in sorted order; - reads one image (up to " +
        std::to_string(kStandardInputLimitMiB) +
        " MiB) from standard input,\n"
        "reported as -.\n"
        "\nOptions:\n";
    for (const OptionSpec& spec : kOptions) {
        std::string line = "  " + optionColumn(spec);
        // Pads the option to column 30, where its help begins. "  -n, --count N" is 15 characters
        // long and gets 15 spaces; an option of 30 or more would have its help start on the next
        // line instead.
        line += line.size() < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ')
                                          : "\n" + std::string(kHelpColumn, ' ');
        text += line + wrapped(helpOf(spec), kHelpColumn, kLineWidth) + "\n";
    }
    text +=
        "\nText output: one line per barcode on standard output, FILE: SYMBOLOGY: TEXT, with a backslash\n"
        "written \\\\ and every other byte outside printable ASCII as \\xHH. A file without barcodes is\n"
        "reported on standard error as FILE: no barcode found; a file that cannot be read as\n"
        "FILE: error: REASON.\n"
        "JSON output: one object per file and line, in the order of the files:\n"
        "  {\"file\", \"ok\": true, \"seconds\", \"results\": [{\"symbology\", \"aim\", \"text\", \"data\", "
        "\"corners\", \"forward\", \"gs1\"}]}\n"
        "  {\"file\", \"ok\": false, \"error\"}\n"
        "where seconds is the decoding time without loading, each byte of text and data is the\n"
        "character of the same code point (U+0000 to U+00FF), and gs1 is true for a GS1-128 symbol\n"
        "(a Code 128 symbol beginning with FNC1) and every DataBar symbol, whose data hold ASCII GS\n"
        "(0x1D) between fields.\n" +
        aimIdentifierHelp() +
        "\nExit status: 0 when every file was read and a barcode was found, 1 when every file was read\n"
        "and none held a barcode, 2 on a usage error, when a file could not be read or a folder held\n"
        "no image files.\n";
    return text;
}

}  // namespace vantry::scan
