// A one-line progress bar on a terminal, redrawn in place.
#pragma once

#include <cstddef>
#include <cstdio>

namespace vantry::cli {

// A bar only helps when a run takes a while and someone watches it.
bool wantsProgressBar(std::size_t fileCount, bool streamIsTerminal);

class ProgressBar {
public:
    ProgressBar(std::FILE* stream, std::size_t total, bool enabled)
        : stream_(stream), total_(total), enabled_(enabled) {}
    ~ProgressBar() { hide(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void show(std::size_t finished);
    // Erases the bar so that other output starts on a clean line.
    void hide();

private:
    std::FILE* stream_;
    std::size_t total_;
    bool enabled_;
    bool visible_ = false;
};

}  // namespace vantry::cli
