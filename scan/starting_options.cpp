#include "scan/starting_options.h"

namespace vantry::scan {
namespace {

// A profile with nothing stored: every key reads as its default.
class FirstRunStore final : public SettingsStore {
public:
    std::uint32_t readInteger(std::string_view, std::string_view, std::uint32_t fallback) override {
        return fallback;
    }
    void writeInteger(std::string_view, std::string_view, std::uint32_t) override {}
};

}  // namespace

DecodeOptions firstRunOptions() {
    DecodeOptions options;
    FirstRunStore firstRun;
    exchangeSettings(options, firstRun, true);
    return options;
}

DecodeOptions profileOptions(SettingsStore& profile) {
    DecodeOptions options;
    exchangeSettings(options, profile, true);
    return options;
}

void applyOverrides(const OptionOverrides& overrides, DecodeOptions& options) {
    if (overrides.symbologyMask) options.symbologyMask = *overrides.symbologyMask;
    if (overrides.barcodesToFind) options.barcodesToFind = *overrides.barcodesToFind;
    if (overrides.verifyCheckDigit) options.verifyCheckDigit = 1;
    if (overrides.hideCheckDigit) options.showCheckDigit = 0;
    if (overrides.showStartStop) options.showStartStop = 1;
    if (overrides.code39Extended) options.code39Extended = 1;
    if (overrides.upceToUpca) options.upceToUpca = 1;
    if (overrides.tryHarder) options.tryHarder = *overrides.tryHarder ? 1 : 0;
    if (overrides.readAddOns) options.readAddOns = 1;
    if (overrides.minItfDigits) options.minItfDigits = *overrides.minItfDigits;
}

}  // namespace vantry::scan
