// The WebAssembly module's C interface, called by the package's JavaScript
// (web/src/core.js). Options arrive as vantry-scan arguments and go through
// its own parser, images as grey or colour bytes converted with the
// application's luma weights, and every reply is one allocated block the
// caller reads and hands back to vantry_release:
//   u32 length of the whole block, u8 status, then
//   status kReplyError: the message (UTF-8) to the block's end;
//   status kReplyResults: f64 decoding seconds, u32 count, and per barcode
//     u32 symbology bit, 8 x i32 corners (x0, y0 ... x3, y3), u8 forward,
//     u8 gs1, then the strings display name, short name, AIM identifier,
//     text and data, each a u32 length and its bytes.
// Numbers are little-endian, as WebAssembly's memory is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten.h>

#include "scan/command_line.h"
#include "scan/decode_report.h"
#include "scan/grey_conversion.h"
#include "scan/load_errors.h"
#include "scan/starting_options.h"
#include "scan/symbology_table.h"

namespace {

using namespace vantry;

constexpr std::uint8_t kReplyError = 0;
constexpr std::uint8_t kReplyResults = 1;

constexpr std::uint32_t kGreyChannels = 1;
constexpr std::uint32_t kColourChannels = 3;
constexpr std::uint32_t kColourAlphaChannels = 4;
constexpr std::size_t kRedChannel = 0;
constexpr std::size_t kGreenChannel = 1;
constexpr std::size_t kBlueChannel = 2;
constexpr std::uint8_t kFullWhite = 255;

// Stands for the image in a command line that only carries options.
constexpr std::string_view kImagePlaceholder = "<image>";

class Reply {
public:
    explicit Reply(std::uint8_t status) {
        put(std::uint32_t{0});  // the length, filled in by release()
        bytes_.push_back(status);
    }

    template <typename Number>
    void put(Number value) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes_.insert(bytes_.end(), raw, raw + sizeof value);
    }

    void putString(std::string_view text) {
        put(static_cast<std::uint32_t>(text.size()));
        putRaw(text);
    }

    void putRaw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    // The block for JavaScript, allocated with malloc; nullptr without memory.
    std::uint8_t* release() {
        const auto length = static_cast<std::uint32_t>(bytes_.size());
        std::memcpy(bytes_.data(), &length, sizeof length);
        auto* block = static_cast<std::uint8_t*>(std::malloc(bytes_.size()));
        if (block != nullptr) std::memcpy(block, bytes_.data(), bytes_.size());
        return block;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

std::uint8_t* errorReply(std::string_view message) {
    Reply reply(kReplyError);
    reply.putRaw(message);
    return reply.release();
}

// The arguments travel as one block of strings, each ended by a zero byte.
std::vector<std::string_view> splitArguments(const char* block, std::uint32_t length) {
    std::vector<std::string_view> args;
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (block[i] != '\0') continue;
        args.emplace_back(block + start, i - start);
        start = i + 1;
    }
    return args;
}

struct ParsedOptions {
    DecodeOptions decode;
    std::optional<Region> region;
    std::string error;
};

// vantry-scan's defaults and parser, so that an option means the same here
// as on the command line, and a bad one is refused in its words.
ParsedOptions parseOptions(std::vector<std::string_view> args) {
    args.emplace_back("--");
    args.emplace_back(kImagePlaceholder);
    const scan::ParseOutcome outcome = scan::parseCommandLine(args);
    ParsedOptions parsed;
    if (!outcome.error.empty()) {
        parsed.error = outcome.error;
        return parsed;
    }
    if (outcome.request.files.size() != 1) {
        parsed.error = "unexpected argument '" + outcome.request.files.front() + "'";
        return parsed;
    }
    parsed.decode = scan::firstRunOptions();
    scan::applyOverrides(outcome.request.overrides, parsed.decode);
    parsed.region = outcome.request.region;
    return parsed;
}

// One grey byte per pixel; colour through the application's luma weights,
// alpha ignored, as the command's loader ignores it.
bool fillGrey(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::uint32_t channels,
              GreyImage& grey) {
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Without exception handling in the module, a failed allocation is
    // reported, not thrown.
    grey.clear();
    grey.pixels = new (std::nothrow) std::uint8_t[count];
    if (grey.pixels == nullptr) return false;
    grey.width = width;
    grey.height = height;
    grey.maxValue = kFullWhite;
    if (channels == kGreyChannels) {
        std::memcpy(grey.pixels, pixels, count);
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* pixel = pixels + i * channels;
        grey.pixels[i] = lumaOf(pixel[kRedChannel], pixel[kGreenChannel], pixel[kBlueChannel]);
    }
    return true;
}

void putBarcode(Reply& reply, const scan::FoundBarcode& barcode) {
    reply.put(barcode.symbology);
    for (const Point& corner : barcode.corners) {
        reply.put(corner.x);
        reply.put(corner.y);
    }
    reply.put(static_cast<std::uint8_t>(barcode.forward ? 1 : 0));
    reply.put(static_cast<std::uint8_t>(barcode.gs1 != GS1_NONE ? 1 : 0));
    reply.putString(scan::symbologyDisplayName(barcode.symbology));
    reply.putString(scan::symbologyShortName(barcode.symbology));
    reply.putString(barcode.aim);
    reply.putString(barcode.text);
    reply.putString(barcode.data);
}

}  // namespace

extern "C" {

// Why an image of that size is not decoded; nullptr when it may be. Asked
// before the pixels are copied in, so that no huge block is allocated first.
EMSCRIPTEN_KEEPALIVE std::uint8_t* vantry_size_problem(std::uint32_t width, std::uint32_t height) {
    if (!scan::exceedsAllocationLimit(width, height)) return nullptr;
    return errorReply(scan::overLimitText(width, height));
}

// The loader's message for a file of the kind named (the Python package's
// names, such as "damaged"), with its detail; an error reply either way.
EMSCRIPTEN_KEEPALIVE std::uint8_t* vantry_load_error(const char* name, const char* detail) {
    for (const scan::LoadErrorRow& row : scan::kLoadErrors) {
        if (row.name == name) return errorReply(scan::loadErrorText(row.error, detail));
    }
    return errorReply(std::string("unknown load error ") + name);
}

// The reason the command's image readers give for data they cannot decode.
EMSCRIPTEN_KEEPALIVE const char* vantry_undecodable_data_reason() {
    return scan::kUndecodableDataReason.data();
}

// Decodes width x height pixels of channels bytes each (1 grey, 3 RGB, 4
// RGBA), rows packed top first, with the options in args.
EMSCRIPTEN_KEEPALIVE std::uint8_t* vantry_read(const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                                               std::uint32_t channels, const char* args, std::uint32_t argsLength) {
    const ParsedOptions options = parseOptions(splitArguments(args, argsLength));
    if (!options.error.empty()) return errorReply(options.error);
    if (channels != kGreyChannels && channels != kColourChannels && channels != kColourAlphaChannels) {
        return errorReply("image: expected 1, 3 or 4 bytes a pixel, got " + std::to_string(channels));
    }
    GreyImage grey;
    if (!fillGrey(pixels, width, height, channels, grey)) {
        return errorReply(scan::loadErrorText(scan::LoadError::NoMemoryForGrey));
    }
    const scan::FileReport report = scan::decodeGrey({}, grey, options.decode, options.region);
    if (!report.ok) return errorReply(report.error);
    Reply reply(kReplyResults);
    reply.put(report.seconds);
    reply.put(static_cast<std::uint32_t>(report.barcodes.size()));
    for (const scan::FoundBarcode& barcode : report.barcodes) putBarcode(reply, barcode);
    return reply.release();
}

EMSCRIPTEN_KEEPALIVE void vantry_release(std::uint8_t* block) { std::free(block); }

}  // extern "C"
