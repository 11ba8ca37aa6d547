#include "scan/settings.h"

#include <limits>

namespace vantry {
namespace {

// The field of options behind row i of the key table.
std::uint32_t* integerField(DecodeOptions& options, std::size_t row) {
    switch (row) {
        case 0: return &options.symbologyMask;
        case 1: return &options.barcodesToFind;
        default: return nullptr;
    }
}

std::uint8_t* flagField(DecodeOptions& options, std::size_t row) {
    switch (row) {
        case 2: return &options.showCheckDigit;
        case 3: return &options.code39Extended;
        case 4: return &options.showStartStop;
        case 5: return &options.upceToUpca;
        case 6: return &options.showSymbologyId;
        case 7: return &options.verifyCheckDigit;
        case 8: return &options.tryHarder;
        case 9: return &options.readAddOns;
        case 10: return &options.minItfDigits;
        default: return nullptr;
    }
}

}  // namespace

void exchangeSettings(DecodeOptions& options, SettingsStore& store, bool load) {
    for (std::size_t row = 0; row < kSettingKeys.size(); ++row) {
        const SettingKey& key = kSettingKeys[row];
        if (key.kind == SettingKind::Integer) {
            std::uint32_t& field = *integerField(options, row);
            if (load) field = store.readInteger(kSettingsSection, key.name, key.fallback);
            else store.writeInteger(kSettingsSection, key.name, field);
        } else if (key.kind == SettingKind::Byte) {
            std::uint8_t& field = *flagField(options, row);
            if (load) {
                const std::uint32_t value = store.readInteger(kSettingsSection, key.name, key.fallback);
                field = value <= std::numeric_limits<std::uint8_t>::max() ? static_cast<std::uint8_t>(value) : 0;
            } else {
                store.writeInteger(kSettingsSection, key.name, field);
            }
        } else {
            std::uint8_t& field = *flagField(options, row);
            if (load) field = store.readInteger(kSettingsSection, key.name, key.fallback) != 0 ? 1 : 0;
            else store.writeInteger(kSettingsSection, key.name, field != 0 ? 1 : 0);
        }
    }
}

}  // namespace vantry
