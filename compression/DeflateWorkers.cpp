/*
 * Compresses chunks on a fixed set of threads fed from one queue: compress queues a job and
 * returns its future, and a worker takes the job through nextJob and fulfils its promise. The
 * mutex guards the queue and the stop flag, while compression runs outside it.
 */
#include "compression/DeflateWorkers.h"

namespace morvalen {

DeflateWorkers::DeflateWorkers(int level, int threads) : level_(level) {
    try {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] { run(); });
    } catch (...) {
        // The destructor does not run when the constructor throws, and destroying a joinable
        // std::thread ends the program, so the threads already started are joined here.
        stop();
        throw;
    }
}

DeflateWorkers::~DeflateWorkers() {
    stop();
}

std::future<CompressedChunk> DeflateWorkers::compress(Chunk chunk) {
    Job job{std::move(chunk), {}};
    std::future<CompressedChunk> result = job.result.get_future();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    queued_.notify_one();
    return result;
}

void DeflateWorkers::run() {
    std::optional<ChunkDeflater> deflater;
    while (std::optional<Job> job = nextJob()) {
        try {
            // Created inside the try, so a failure reaches this job's future and the next job
            // tries again.
            if (!deflater)
                deflater.emplace(level_);
            job->result.set_value(deflater->compress(job->chunk));
        } catch (...) {
            job->result.set_exception(std::current_exception());
        }
    }
}

// The oldest chunk waiting, or nothing once the workers are stopping.
std::optional<DeflateWorkers::Job> DeflateWorkers::nextJob() {
    std::unique_lock lock(mutex_);
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Tested before the queue, so waiting jobs are dropped and their futures report a broken
    // promise.
    if (stopping_)
        return std::nullopt;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    return job;
}

void DeflateWorkers::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

}  // namespace morvalen
