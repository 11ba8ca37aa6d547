/*
 * Starts a command as a child process, feeds its standard input and collects its exit status and
 * both output streams, and also prepares PNG files and splits output into lines for the tests.
 * runScan wraps runScanWith, which makes three pipes, forks, and hands the parent's ends to
 * exchange. exchange serves all three pipes from one poll loop, so a child that fills one output
 * pipe is not left blocked while the parent waits on another. Only after exchange returns is the
 * child killed, if it ran out of time, and reaped.
 */
#include "tests/cli/scan_runner.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <QImage>

namespace vantry::test {
namespace {

constexpr int kTimeoutMilliseconds = 60'000;

// Serves as both the user id and the group id when runScanWith drops privileges.
constexpr uid_t kNobody = 65534;

// Feeds input to inFd (closing it when all is written, or at once when there
// is none) and reads both output pipes until both close, or until the
// deadline passes.
bool exchange(int inFd, const std::string& input, int outFd, int errFd, ScanRun& run) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMilliseconds);
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    std::size_t written = 0;
    if (input.empty()) {
        close(inFd);
        fds[2].fd = -1;
    }
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast truncates, so less than a millisecond left counts as expired. When poll itself
        // times out it returns 0 with no events set, and the next pass ends here with open still
        // above 0, which makes the result false.
        if (left.count() <= 0) break;
        if (poll(fds, 3, static_cast<int>(left.count())) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                // Zero bytes means every write end is closed. poll skips negative descriptors, so
                // -1 retires this slot; the descriptor itself stays open for runScanWith to close.
                fds[i].fd = -1;
                --open;
            }
        }
        if (fds[2].fd >= 0 && fds[2].revents != 0) {
            const bool writable = (fds[2].revents & POLLOUT) != 0;
            const ssize_t n = writable ? write(fds[2].fd, input.data() + written, input.size() - written) : -1;
            if (n > 0) written += static_cast<std::size_t>(n);
            // A command that stops reading early closes the pipe: the rest is dropped.
            if (n <= 0 || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    // Reached with input still pending when both outputs closed first or time ran out. With this,
    // inFd is closed on every path, so the caller must not close it again.
    if (fds[2].fd >= 0) close(fds[2].fd);
    return open == 0;
}

}  // namespace

bool runsAsRoot() { return geteuid() == 0; }

ScanRun runScan(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& environment) {
    ScanSetup setup;
    setup.environment = environment;
    return runScanWith(args, setup);
}

ScanRun runScanWith(const std::vector<std::string>& args, const ScanSetup& setup) {
    int inPipe[2];
    int outPipe[2];
    int errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv = {setup.program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argvPointers;
    // These pointers refer into argv's strings, so argv must not change or go away before execv.
    // The list needs its closing null pointer.
    for (std::string& arg : argv) argvPointers.push_back(arg.data());
    argvPointers.push_back(nullptr);

    // A test that feeds input must not be killed by a command that stops reading.
    signal(SIGPIPE, SIG_IGN);
    const pid_t child = fork();
    if (child == 0) {
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // If the child kept its own copy of the write end of its input, it would never see end of
        // file there.
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
        // The group goes first, because after setuid the process would no longer have the right to
        // change it. A failed drop ends in status 126, a failed execv in 127.
        if (setup.unprivileged && runsAsRoot() && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
        execv(argvPointers[0], argvPointers.data());
        _exit(127);
    }
    // The parent's copies of the child's ends must go before exchange runs: an open write end here
    // would keep the output pipes from ever reaching end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    ScanRun run;
    const bool finished = exchange(inPipe[1], setup.input.value_or(std::string()), outPipe[0], errPipe[0], run);
    close(outPipe[0]);
    close(errPipe[0]);
    if (!finished) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A timeout gives -1 whatever waitpid reports, and so does death by a signal.
    run.status = finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void writePng(const Picture& picture, const std::string& path) {
    QImage image(static_cast<int>(picture.width), static_cast<int>(picture.height), QImage::Format_Grayscale8);
    // Copied row by row because QImage pads each scan line to a multiple of four bytes while
    // picture.pixels is packed: at width 10, row 2 starts at byte 20 in pixels but at byte 24 in
    // the image.
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        std::memcpy(image.scanLine(static_cast<int>(y)), picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                    picture.width);
    }
    if (!image.save(QString::fromStdString(path), "png")) throw std::runtime_error("cannot write " + path);
}

void paste(Picture& canvas, const Picture& picture, std::uint32_t x, std::uint32_t y) {
    for (std::uint32_t row = 0; row < picture.height; ++row) {
        for (std::uint32_t column = 0; column < picture.width; ++column) {
            canvas.at(x + column, y + row) = picture.at(column, row);
        }
    }
}

// A final newline adds no empty line, but blank lines inside the text are kept: "a\n\nb\n" gives
// "a", "" and "b", and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace vantry::test
