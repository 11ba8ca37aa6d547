/*
 * Rewrites GS1 data as element strings in one walk from left to right. Each step picks a table row
 * by the digits at the current position, moves past the identifier, cuts out the field by the
 * row's lengths and appends both to the output. The position and the output are shared by these
 * steps and never reset, so a walker serves for one run. A problem at any step discards the output
 * gathered so far.
 */
#include "scan/gs1_text.h"

#include <algorithm>
#include <optional>

#include "scan/gs1_ai_table.h"

namespace vantry::scan {
namespace {

constexpr char kGroupSeparator = '\x1D';

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares the row's prefix alone: "3102" matches "31", and the other two digits are left for the
// caller to check.
const Gs1Identifier* identifierAt(std::string_view rest) {
    for (const Gs1Identifier& row : kGs1Identifiers) {
        if (rest.starts_with(row.prefix)) return &row;
    }
    return nullptr;
}

// Walks the data field by field; the first fault ends the walk.
class ElementWalker {
public:
    explicit ElementWalker(std::string_view message) : message_(message) {}

    Gs1Text run() {
        if (message_.empty()) return fault("no data");
        // Tested up front because readField would skip this separator and the walk would end
        // without a problem.
        if (message_.back() == kGroupSeparator) return fault("a separator at the end");
        while (at_ < message_.size()) {
            const std::string problem = readElement();
            if (!problem.empty()) return fault(problem);
        }
        return {out_, {}};
    }

private:
    std::string readElement() {
        const std::string_view rest = message_.substr(at_);
        const Gs1Identifier* row = identifierAt(rest);
        // The prefix can be shorter than the identifier: "310" at the end of the data matches row
        // "31" but lacks its fourth digit. The position has not moved yet, so place() points at
        // the identifier's first character.
        if (row == nullptr || rest.size() < row->identifierLength ||
            !allDigits(rest.substr(0, row->identifierLength))) {
            return "no known application identifier at " + place();
        }
        const std::string_view identifier = rest.substr(0, row->identifierLength);
        at_ += row->identifierLength;
        const std::optional<std::string_view> field = readField(*row);
        if (!field) return "field (" + std::string(identifier) + ") " + fieldProblem(*row);
        if (row->numeric && !allDigits(*field)) return "field (" + std::string(identifier) + ") is not all digits";
        out_ += '(';
        out_ += identifier;
        out_ += ')';
        out_ += *field;
        return {};
    }

    // A fixed field takes its length, a variable one runs to the next GS or
    // the end. A GS after a fixed field is allowed and skipped.
    std::optional<std::string_view> readField(const Gs1Identifier& row) {
        const std::string_view rest = message_.substr(at_);
        // Without a further separator find gives npos, which min turns into the number of
        // characters left.
        const std::size_t separator = std::min(rest.find(kGroupSeparator), rest.size());
        const std::size_t length = row.fixedLength != kVariable ? row.fixedLength : separator;
        // Refuses an empty variable field, one that is too long, and a fixed field cut short: "01"
        // followed by 12 digits has length 14 but separator 12.
        if (length == 0 || length > row.maxLength || length > separator) return std::nullopt;
        at_ += length;
        // Skips one separator only; a second one would start the next element and match no row.
        if (at_ < message_.size() && message_[at_] == kGroupSeparator) ++at_;
        return rest.substr(0, length);
    }

    std::string fieldProblem(const Gs1Identifier& row) const {
        if (row.fixedLength != kVariable) return "needs " + std::to_string(row.fixedLength) + " characters";
        return "needs 1 to " + std::to_string(row.maxLength) + " characters";
    }

    std::string place() const { return "character " + std::to_string(at_ + 1); }

    Gs1Text fault(const std::string& problem) const { return {{}, problem}; }

    std::string_view message_;
    std::size_t at_ = 0;
    std::string out_;
};

// The message of a GS1-128 barcode: its data without the symbol's check
// character, when the data end in one.
std::string_view messageOf(const FoundBarcode& barcode) {
    std::string_view data = barcode.data;
    // remove_suffix needs a non-empty view. It shortens the view, not barcode.data.
    if (barcode.gs1 == GS1_CHECK_IN_DATA && !data.empty()) data.remove_suffix(1);
    return data;
}

}  // namespace

Gs1Text formatGs1ElementStrings(std::string_view message) { return ElementWalker(message).run(); }

void applyGs1Text(FileReport& report) {
    for (FoundBarcode& barcode : report.barcodes) {
        if (barcode.gs1 == GS1_NONE) continue;
        const Gs1Text formatted = formatGs1ElementStrings(messageOf(barcode));
        if (formatted.problem.empty()) {
            barcode.text = formatted.text;
        } else {
            // The file name is not part of the warning; formatWarnings puts it in front.
            report.warnings.push_back("GS1 data not in element strings (" + formatted.problem +
                                      "), text left as read");
        }
    }
}

}  // namespace vantry::scan
