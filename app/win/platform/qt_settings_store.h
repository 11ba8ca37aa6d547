// The desktop application's profile: an INI file in the user's configuration
// folder, read and written through QSettings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QSettings>
#include <QString>

#include "scan/settings.h"

namespace vantry {

constexpr char kProfileOrganisation[] = "Local AppWizard-Generated Applications";
constexpr char kProfileApplication[] = "Vantry";

class QtSettingsStore final : public SettingsStore {
public:
    // The user's profile: <configuration folder>/<organisation>/Vantry.ini.
    QtSettingsStore();
    // A profile kept in the INI file at iniPath.
    explicit QtSettingsStore(const QString& iniPath);

    // Values are taken as 32-bit integers: negative ones wrap as a 32-bit
    // register would, and anything that is not a number in that range counts
    // as unreadable.
    std::uint32_t readInteger(std::string_view section, std::string_view key, std::uint32_t fallback) override;
    void writeInteger(std::string_view section, std::string_view key, std::uint32_t value) override;
    // Text is stored as UTF-8; a key with an empty section sits outside every group.
    std::string readText(std::string_view section, std::string_view key) override;
    void writeText(std::string_view section, std::string_view key, std::string_view value) override;

    // Writes pending changes to the file now rather than at destruction.
    void flush() { settings_.sync(); }
    QString fileName() const { return settings_.fileName(); }

private:
    QSettings settings_;
};

}  // namespace vantry
