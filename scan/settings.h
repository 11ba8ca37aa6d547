// The ten persisted options: their keys, defaults and conversions, and the
// walk that loads or saves them through a platform-supplied store.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/types.h"

namespace vantry {

constexpr std::string_view kSettingsSection = "Settings";

// The profile as the platform offers it: 32-bit integers by section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored value, or fallback when the key is missing or unreadable.
    virtual std::uint32_t readInteger(std::string_view section, std::string_view key,
                                      std::uint32_t fallback) = 0;
    // Failures are not reported: a lost write keeps the last saved values.
    virtual void writeInteger(std::string_view section, std::string_view key, std::uint32_t value) = 0;
    // Text values, for the few settings that are not numbers; an empty
    // section names a key outside every section. A store that keeps only
    // integers reads every text as empty and drops text writes.
    virtual std::string readText(std::string_view /*section*/, std::string_view /*key*/) { return {}; }
    virtual void writeText(std::string_view /*section*/, std::string_view /*key*/, std::string_view /*value*/) {}
};

// Integer: a 32-bit field taken unchanged; Flag: 0 or 1; Byte: a count kept
// in one byte, a stored value beyond it read as 0 (the default).
enum class SettingKind { Integer, Flag, Byte };

struct SettingKey {
    std::string_view name;
    SettingKind kind;
    std::uint32_t fallback;
};

// Row order is the order keys are read and written. "LinearTryHarder" is on
// when a profile lacks it (a first run, or a profile saved before the key
// existed): the thorough engine only adds reads where the sweep finds fewer
// than asked for, and without it many photographs read nothing. A stored 0
// is kept.
constexpr std::array<SettingKey, 11> kSettingKeys = {{
    {"BarcodeTypes", SettingKind::Integer, SYM_EVERY},
    {"LinearFindBarcodes", SettingKind::Integer, 1},
    {"LinearShowCheckDigit", SettingKind::Flag, 1},
    {"LinearCode39EnableExtended", SettingKind::Flag, 0},
    {"LinearShowStartStop", SettingKind::Flag, 0},
    {"LinearUPCE2UPCA", SettingKind::Flag, 0},
    {"LinearShowSymbologyID", SettingKind::Flag, 0},
    {"LinearVerifyCheckDigit", SettingKind::Flag, 0},
    {"LinearTryHarder", SettingKind::Flag, 1},
    {"LinearReadAddOns", SettingKind::Flag, 0},
    {"LinearMinItfDigits", SettingKind::Byte, 0},
}};
static_assert(kSettingKeys.size() == 11);

// load true: reads every key into its field of options (flags become 0 or 1;
// integers are taken unchanged). load false: writes every field under its key.
// No other field of options is touched.
void exchangeSettings(DecodeOptions& options, SettingsStore& store, bool load);

}  // namespace vantry
