// Work on many items at once, results handed on in the items' order.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vantry::cli {

// Runs work(i) for every i below count on up to `workers` threads. On the
// calling thread, deliver(result) receives the results in index order as
// soon as each one and all before it are done, and progress(finished) follows
// every batch of completions. work must not throw.
template <typename Result, typename Work, typename Deliver, typename Progress>
void runInOrder(std::size_t count, unsigned workers, Work work, Deliver deliver, Progress progress) {
    std::vector<std::optional<Result>> waiting(count);
    std::mutex mutex;
    std::condition_variable completed;
    std::size_t next = 0;
    std::size_t finished = 0;

    auto worker = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(mutex);
                if (next == count) return;
                index = next++;
            }
            Result result = work(index);
            {
                const std::lock_guard lock(mutex);
                waiting[index] = std::move(result);
                ++finished;
            }
            completed.notify_one();
        }
    };
    std::vector<std::jthread> threads;
    const std::size_t threadCount = std::min<std::size_t>(std::max(workers, 1u), count);
    for (std::size_t i = 0; i < threadCount; ++i) threads.emplace_back(worker);

    std::size_t delivered = 0;
    std::size_t seen = 0;
    while (delivered < count) {
        std::vector<Result> ready;
        {
            std::unique_lock lock(mutex);
            completed.wait(lock, [&] { return finished > seen; });
            seen = finished;
            // Each in-order result is taken out of its place, so `waiting`
            // holds only what waits for a slower file before it.
            for (; delivered < count && waiting[delivered]; ++delivered) {
                ready.push_back(std::move(*waiting[delivered]));
                waiting[delivered].reset();
            }
        }
        for (Result& result : ready) deliver(result);
        progress(seen);
    }
}

}  // namespace vantry::cli
