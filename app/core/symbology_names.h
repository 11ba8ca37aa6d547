// The symbology names shown in labels and printed by the command.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantry {

// The name for one symbology bit; an empty view for anything else.
std::string_view SymbologyDisplayName(std::uint32_t symbology);

}  // namespace vantry
