// The AIM symbology identifier of a result: "]", a code character naming the
// symbology, and a modifier character telling how the reader processed it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/types.h"

namespace vantry::scan {

// The identifier of a symbol of the given symbology read with options: the
// modifier reflects the check character verification and Full ASCII options
// in force where the symbology defines a modifier for them, and a GS1-128
// symbol (gs1 not GS1_NONE) is ]C1. Empty for a value that is not one
// symbology bit.
std::string aimIdentifier(std::uint32_t symbology, const DecodeOptions& options, std::uint8_t gs1 = GS1_NONE);

// The mapping in words, for the usage text.
std::string aimIdentifierHelp();

}  // namespace vantry::scan
