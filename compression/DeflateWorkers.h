#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "compression/ChunkDeflater.h"

namespace morvalen {

// Threads that compress the chunks handed to them, oldest first, each with a deflate stream of its own.
// A chunk's failure reaches whoever waits for its result.
class DeflateWorkers {
public:
    DeflateWorkers(int level, int threads);
    // Chunks not started yet are dropped; the threads finish the chunk they hold and end.
    ~DeflateWorkers();
    DeflateWorkers(const DeflateWorkers&) = delete;
    DeflateWorkers& operator=(const DeflateWorkers&) = delete;

    std::future<CompressedChunk> compress(Chunk chunk);

private:
    struct Job {
        Chunk chunk;
        std::promise<CompressedChunk> result;
    };

    void run();
    std::optional<Job> nextJob();
    void stop();

    const int level_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace morvalen
