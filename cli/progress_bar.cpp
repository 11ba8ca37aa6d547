#include "cli/progress_bar.h"

#include <string>

namespace vantry::cli {
namespace {

constexpr std::size_t kFewFiles = 4;
constexpr std::size_t kBarWidth = 30;
// Carriage return, then erase to the end of the line.
constexpr char kEraseLine[] = "\r\x1b[K";

}  // namespace

bool wantsProgressBar(std::size_t fileCount, bool streamIsTerminal) {
    return streamIsTerminal && fileCount > kFewFiles;
}

void ProgressBar::show(std::size_t finished) {
    if (!enabled_ || total_ == 0) return;
    const std::size_t filled = finished * kBarWidth / total_;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    std::fprintf(stream_, "%s[%s] %zu/%zu files", kEraseLine, bar.c_str(), finished, total_);
    std::fflush(stream_);
    visible_ = true;
}

void ProgressBar::hide() {
    if (!visible_) return;
    std::fputs(kEraseLine, stream_);
    std::fflush(stream_);
    visible_ = false;
}

}  // namespace vantry::cli
