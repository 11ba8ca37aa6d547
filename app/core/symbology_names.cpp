#include "app/core/symbology_names.h"

#include <array>

#include "engine/types.h"

namespace vantry {
namespace {

struct NamedSymbology {
    std::uint32_t bit;
    std::string_view name;
};

// Labels say "Interleaved 25"; only the Options dialog spells it out.
constexpr std::array<NamedSymbology, 9> kNames = {{
    {SYM_CODE128, "Code 128"},
    {SYM_CODE39, "Code 39"},
    {SYM_I2OF5, "Interleaved 25"},
    {SYM_EAN13, "EAN-13"},
    {SYM_EAN8, "EAN-8"},
    {SYM_CODABAR, "Codabar"},
    {SYM_CODE11, "Code 11"},
    {SYM_UPCA, "UPC-A"},
    {SYM_UPCE, "UPC-E"},
}};
static_assert(kNames.size() == 9);

}  // namespace

std::string_view SymbologyDisplayName(std::uint32_t symbology) {
    for (const NamedSymbology& entry : kNames) {
        if (entry.bit == symbology) return entry.name;
    }
    return {};
}

}  // namespace vantry
