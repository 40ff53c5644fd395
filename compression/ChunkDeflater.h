#pragma once

#include <zlib.h>
#include <QByteArray>
#include <QByteArrayView>
#include <stdexcept>

namespace morvalen {

// What zlib refused: in practice memory it could not get.
class DeflateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A piece of a stream to compress on its own: its bytes, the 32 KiB of the stream just before them,
// and whether it ends the stream.
struct Chunk {
    QByteArray input;
    QByteArray dictionary;
    bool last = false;
};

// A chunk compressed: raw deflate data that ends on a byte boundary (with the final block when the chunk
// ends the stream), and the Adler-32 of the chunk's input.
struct CompressedChunk {
    QByteArray deflated;
    uLong adler = 0;
    qsizetype inputSize = 0;
};

// A raw deflate stream (no zlib header or trailer, window bits 15, memory level 8) at one level, reset
// for every chunk so that its memory is allocated once. Stretches of a chunk whose bytes are as varied
// as noise are stored as they are, the way deflate would store them after searching them in vain.
class ChunkDeflater {
public:
    explicit ChunkDeflater(int level);
    ~ChunkDeflater();
    ChunkDeflater(const ChunkDeflater&) = delete;
    ChunkDeflater& operator=(const ChunkDeflater&) = delete;

    CompressedChunk compress(const Chunk& chunk);

private:
    void useLevel(int level);
    void run(QByteArrayView input, int flush);
    void makeRoom();

    const int level_;
    z_stream stream_{};
    // The chunk's output while it is compressed, and how much of it is written.
    QByteArray* out_ = nullptr;
    qsizetype used_ = 0;
};

}  // namespace morvalen
