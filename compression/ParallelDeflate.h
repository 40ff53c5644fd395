#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "compression/ChunkDeflater.h"

namespace morvalen {

class DeflateWorkers;

// Compresses what is written into it into one zlib stream (window bits 15, the header zlib writes for
// the level), handed to the sink in order on the calling thread. The input is cut into chunks that
// several threads compress at once, each primed with the 32 KiB before it and ended on a byte boundary,
// so that the pieces join into one ordinary stream that any zlib reader inflates. The Adler-32 of the
// whole is combined from the chunks' own.
//
// Memory stays bounded: when two chunks a thread are waiting, writing waits for the oldest. With one
// thread, or input under one chunk, everything is compressed on the calling thread; the stream is the
// same whatever the number of threads. Errors from zlib throw DeflateError, from the sink what it throws.
class ParallelDeflate {
public:
    using Sink = std::function<void(QByteArrayView)>;

    // Chunks from 128 KiB to 4 MiB cost the same time and size; smaller ones keep the threads evenly
    // busy to the end of a picture and need less memory.
    static constexpr qsizetype kChunkBytes = 256 * 1024;
    static int everyCore();

    // level: 0 to 9 or Z_DEFAULT_COMPRESSION.
    ParallelDeflate(int level, Sink sink, int threads = everyCore());
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    void write(QByteArrayView data);
    // Ends the stream; nothing may be written afterwards.
    void finish();

private:
    void handOn(bool last);
    void emitChunk(const CompressedChunk& chunk);
    void emitOldest();

    const int level_;
    const Sink sink_;
    const int threads_;
    QByteArray input_;       // the chunk being filled
    QByteArray dictionary_;  // the end of the input handed on so far
    bool headerWritten_ = false;
    uLong adler_;
    std::optional<ChunkDeflater> ownDeflater_;              // for chunks compressed on the calling thread
    std::deque<std::future<CompressedChunk>> compressing_;  // in stream order
    std::unique_ptr<DeflateWorkers> workers_;               // started with the first chunk they take
};

}  // namespace morvalen
