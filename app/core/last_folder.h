// Where the open dialog starts: the folder of the last image opened, kept in
// the profile between runs beside, not inside, the "Settings" section.
#pragma once

#include <string_view>

namespace vantry {

constexpr std::string_view kLastFolderSection = "";  // outside every section
constexpr std::string_view kLastFolderKey = "LastFolder";

}  // namespace vantry
