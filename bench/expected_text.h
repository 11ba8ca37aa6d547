// Texts in the form the users of each symbology compare them in, so that the
// three readers' different output conventions do not count as misreads.
#pragma once

#include <string>
#include <string_view>

#include "bench/symbology.h"

namespace vantry::bench {

// EAN/UPC: the GTIN digits, UPC-A and UPC-E widened to 13 digits and anything
// after the main number (an add-on) dropped; EAN-8 stays 8 digits.
// Codabar: without its start and stop letters. DataBar: the element string's
// data without parentheses or GS. Everything else as it stands.
// A text that is not a well-formed number of its symbology is returned as it
// stands, so that it still compares unequal to a good one.
std::string comparableText(Sym sym, std::string_view text);

// EAN/UPC with any add-on kept: the GTIN digits as comparableText gives them,
// then a space and the add-on's 2 or 5 digits when the text has one. Readers
// write the add-on after the main number either straight on or after a
// space or dash. Other symbologies as comparableText.
std::string comparableTextWithAddOn(Sym sym, std::string_view text);

// The UPC-A number (12 digits) of an 8-digit UPC-E number; empty when the
// text is not 8 digits.
std::string expandUpce(std::string_view upce);

// Bytes read as ISO 8859-1 characters, written as UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// The text itself when it is valid UTF-8, else read as ISO 8859-1.
std::string asUtf8(std::string_view bytes);

}  // namespace vantry::bench
