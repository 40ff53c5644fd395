#include "compression/ParallelDeflate.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <utility>

#include "compression/DeflateWorkers.h"

namespace morvalen {

namespace {

constexpr qsizetype kDictionaryBytes = 32 * 1024;
constexpr int kWaitingChunksPerThread = 2;
constexpr int kDefaultLevel = 6;

// The two bytes zlib writes before a stream of window bits 15, without a dictionary, at this level.
QByteArray zlibHeader(int level) {
    const int levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    int header = (Z_DEFLATED + ((15 - 8) << 4)) << 8 | levelFlags << 6;
    header += 31 - header % 31;
    const char bytes[] = {char(header >> 8), char(header & 0xff)};
    return QByteArray(bytes, sizeof bytes);
}

QByteArray bigEndian(uLong value) {
    const char bytes[] = {char(value >> 24), char(value >> 16 & 0xff), char(value >> 8 & 0xff),
                          char(value & 0xff)};
    return QByteArray(bytes, sizeof bytes);
}

}  // namespace

// The cores this process may run on, which a container or an affinity mask may make fewer than the machine's.
int ParallelDeflate::everyCore() {
    return std::max(1, QThread::idealThreadCount());
}

ParallelDeflate::ParallelDeflate(int level, Sink sink, int threads)
    : level_(level == Z_DEFAULT_COMPRESSION ? kDefaultLevel : level),
      sink_(std::move(sink)),
      threads_(std::max(1, threads)),
      adler_(adler32(0, nullptr, 0)) {}

ParallelDeflate::~ParallelDeflate() = default;

void ParallelDeflate::write(QByteArrayView data) {
    while (!data.isEmpty()) {
        if (input_.isEmpty())
            input_.reserve(kChunkBytes);
        const qsizetype piece = std::min(data.size(), kChunkBytes - input_.size());
        input_.append(data.first(piece));
        data = data.sliced(piece);
        if (input_.size() == kChunkBytes)
            handOn(false);
    }
}

void ParallelDeflate::finish() {
    handOn(true);
    while (!compressing_.empty())
        emitOldest();
    sink_(bigEndian(adler_));
}

// Hands the chunk filled so far to a worker, or compresses it here when no other thread would gain
// anything: with one thread, or for the last chunk when nothing is waiting before it.
void ParallelDeflate::handOn(bool last) {
    Chunk chunk{std::exchange(input_, QByteArray()), dictionary_, last};
    dictionary_ = chunk.input.right(kDictionaryBytes);
    if (threads_ == 1 || (last && compressing_.empty())) {
        if (!ownDeflater_)
            ownDeflater_.emplace(level_);
        emitChunk(ownDeflater_->compress(chunk));
        return;
    }
    if (!workers_)
        workers_ = std::make_unique<DeflateWorkers>(level_, threads_);
    compressing_.push_back(workers_->compress(std::move(chunk)));
    using namespace std::chrono_literals;
    while (!compressing_.empty() && compressing_.front().wait_for(0s) == std::future_status::ready)
        emitOldest();
    while (compressing_.size() > size_t(kWaitingChunksPerThread * threads_))
        emitOldest();
}

void ParallelDeflate::emitChunk(const CompressedChunk& chunk) {
    if (!headerWritten_) {
        sink_(zlibHeader(level_));
        headerWritten_ = true;
    }
    sink_(chunk.deflated);
    adler_ = adler32_combine(adler_, chunk.adler, chunk.inputSize);
}

// Waits for the oldest chunk still compressing and hands its data to the sink.
void ParallelDeflate::emitOldest() {
    std::future<CompressedChunk> oldest = std::move(compressing_.front());
    compressing_.pop_front();
    emitChunk(oldest.get());
}

}  // namespace morvalen
