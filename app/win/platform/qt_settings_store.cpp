#include "app/win/platform/qt_settings_store.h"

#include <limits>

#include <QVariant>

namespace vantry {
namespace {

constexpr qlonglong kLowestValue = std::numeric_limits<std::int32_t>::min();
constexpr qlonglong kHighestValue = std::numeric_limits<std::uint32_t>::max();

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString qualifiedKey(std::string_view section, std::string_view key) {
    if (section.empty()) return fromView(key);
    return fromView(section) + QLatin1Char('/') + fromView(key);
}

}  // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(kProfileOrganisation),
                QString::fromUtf8(kProfileApplication)) {}

QtSettingsStore::QtSettingsStore(const QString& iniPath) : settings_(iniPath, QSettings::IniFormat) {}

std::uint32_t QtSettingsStore::readInteger(std::string_view section, std::string_view key,
                                           std::uint32_t fallback) {
    const QVariant value = settings_.value(qualifiedKey(section, key));
    if (!value.isValid()) return fallback;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < kLowestValue || number > kHighestValue) return fallback;
    return static_cast<std::uint32_t>(number);
}

void QtSettingsStore::writeInteger(std::string_view section, std::string_view key, std::uint32_t value) {
    settings_.setValue(qualifiedKey(section, key), QVariant::fromValue(value));
}

std::string QtSettingsStore::readText(std::string_view section, std::string_view key) {
    const QVariant value = settings_.value(qualifiedKey(section, key));
    if (!value.isValid()) return {};
    return value.toString().toStdString();
}

void QtSettingsStore::writeText(std::string_view section, std::string_view key, std::string_view value) {
    settings_.setValue(qualifiedKey(section, key), fromView(value));
}

}  // namespace vantry
