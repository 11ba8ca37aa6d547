#include "scan/text_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace vantry {
namespace {

using namespace std::string_literals;

struct EscapeCase {
    const char* name;
    std::string bytes;
    std::string text;      // escapeText
    std::string fileName;  // escapeFileName
    std::string utf8;      // bytesAsCodePoints
};

const EscapeCase cases[] = {
    {"printable ASCII", "Code-39 /+%$.", "Code-39 /+%$.", "Code-39 /+%$.", "Code-39 /+%$."},
    {"newline and tab", "A\nB\tC", "A\\x0AB\\x09C", "A\\x0AB\\x09C", "A\nB\tC"},
    {"zero byte", "A\0B"s, "A\\x00B", "A\\x00B", "A\0B"s},
    {"carriage return and escape", "\r\x1b", "\\x0D\\x1B", "\\x0D\\x1B", "\r\x1b"},
    {"delete", "\x7f", "\\x7F", "\\x7F", "\x7f"},
    {"backslash doubles", "a\\x41", "a\\\\x41", "a\\\\x41", "a\\x41"},
    {"Latin-1 bytes", "\xe9\x80\xff", "\\xE9\\x80\\xFF", "\xe9\x80\xff", "\xc3\xa9\xc2\x80\xc3\xbf"},
    {"UTF-8 file name stays", "\xc3\xa9tiquette.png", "\\xC3\\xA9tiquette.png", "\xc3\xa9tiquette.png",
     "\xc3\x83\xc2\xa9tiquette.png"},
    {"empty", "", "", "", ""},
};

TEST(TextEscape, EveryByteIsKeptOrEscapedReversibly) {
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escapeText(c.bytes), c.text);
        EXPECT_EQ(escapeFileName(c.bytes), c.fileName);
        EXPECT_EQ(bytesAsCodePoints(c.bytes), c.utf8);
    }
}

TEST(TextEscape, EscapedTextIsOnePrintableLineForEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string escaped = escapeText(all);
    for (const char c : escaped) {
        EXPECT_GE(static_cast<unsigned char>(c), 0x20);
        EXPECT_LT(static_cast<unsigned char>(c), 0x7f);
    }
    EXPECT_EQ(escaped.size(), 94 + 2 + 161 * 4u);  // printable kept, backslash doubled, the other 161 as \xHH
}

}  // namespace
}  // namespace vantry
