#include "scan/standard_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace vantry::scan {
namespace {

// What readAllInput makes of bytes written into a pipe by another thread.
InputBytes readThroughPipe(const std::string& bytes, std::size_t limit) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread writer([&] {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = write(ends[1], bytes.data() + written, bytes.size() - written);
            if (n <= 0) break;  // the reader stopped early
            written += static_cast<std::size_t>(n);
        }
        close(ends[1]);
    });
    InputBytes input = readAllInput(ends[0], limit);
    close(ends[0]);  // lets a writer blocked on a full pipe finish
    writer.join();
    return input;
}

TEST(StandardInput, ReadsEverythingUpToTheLimit) {
    const std::string large(300'000, 'x');  // several reads and pipe fills
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
        bool ok;
    };
    const Case cases[] = {
        {"empty", "", 10, true},
        {"short", "\x89PNG\r\n\x1a\n", 10, true},
        {"exactly the limit", large, large.size(), true},
        {"one byte over", large, large.size() - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InputBytes input = readThroughPipe(c.bytes, c.limit);
        if (c.ok) {
            EXPECT_EQ(input.error, "");
            EXPECT_EQ(input.bytes, c.bytes);
        } else {
            EXPECT_NE(input.error.find("standard input holds more than " + std::to_string(c.limit) + " bytes"),
                      std::string::npos)
                << input.error;
            EXPECT_TRUE(input.bytes.empty());
        }
    }
}

TEST(StandardInput, AClosedDescriptorIsAReadError) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    close(ends[1]);
    const InputBytes input = readAllInput(ends[0], 10);
    EXPECT_NE(input.error.find("cannot read standard input"), std::string::npos) << input.error;
}

// Reading a terminal would wait for the user to type an image.
TEST(StandardInput, ATerminalIsRefusedRatherThanWaitedOn) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDONLY | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    const InputBytes input = readAllInput(terminal, 10);
    EXPECT_NE(input.error.find("standard input is a terminal"), std::string::npos) << input.error;
    close(terminal);
    close(master);
}

}  // namespace
}  // namespace vantry::scan
