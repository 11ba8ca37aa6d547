// Decoded bytes made safe for a line of text or a JSON string.
#pragma once

#include <string>
#include <string_view>

namespace vantry {

// Printable ASCII stays as it is, a backslash becomes \\ and every other
// byte \xHH (two upper-case hex digits), so a line stays one line, the
// output stays ASCII, and every byte can be recovered.
std::string escapeText(std::string_view bytes);

// File names keep their bytes (names are often UTF-8) except control bytes,
// which become \xHH, and the backslash, which becomes \\.
std::string escapeFileName(std::string_view name);

// UTF-8 text in which each byte is the character of the same code point,
// U+0000 to U+00FF.
std::string bytesAsCodePoints(std::string_view bytes);

}  // namespace vantry
