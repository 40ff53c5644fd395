#include "compression/ChunkDeflater.h"

#include <array>
#include <cmath>
#include <string>

namespace morvalen {

namespace {

constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
constexpr int kStoredLevel = 0;
// A sync flush may add an empty stored block and the bits of the block before it to what
// deflateBound counts.
constexpr qsizetype kFlushBytes = 16;
// Each piece is judged on its own, and a change of level between pieces ends a block.
constexpr qsizetype kPieceBytes = 4 * 1024;
constexpr qsizetype kBlockEndBytes = 16;
// Bits per byte above which a piece is taken for noise (4 KiB of random bytes measure about 7.95):
// Huffman codes could save at most 1.25 % of it, and matches are as rare as in noise. Compressed
// pictures are such, and deflate would store them after all its work.
constexpr double kNoiseBitsPerByte = 7.9;

Bytef* asBytes(const char* data) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(data));
}

void check(int result, const z_stream& stream) {
    if (result != Z_OK)
        throw DeflateError(std::string("deflate failed: ") + (stream.msg ? stream.msg : zError(result)));
}

// The order-0 entropy of the bytes, in bits per byte.
double bitsPerByte(QByteArrayView bytes) {
    std::array<qsizetype, 256> counts{};
    for (const char byte : bytes)
        ++counts[uchar(byte)];
    double bits = 0;
    for (const qsizetype count : counts)
        if (count > 0)
            bits -= double(count) * std::log2(double(count) / double(bytes.size()));
    return bits / double(bytes.size());
}

}  // namespace

ChunkDeflater::ChunkDeflater(int level) : level_(level) {
    check(deflateInit2(&stream_, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY),
          stream_);
}

ChunkDeflater::~ChunkDeflater() {
    deflateEnd(&stream_);
}

CompressedChunk ChunkDeflater::compress(const Chunk& chunk) {
    check(deflateReset(&stream_), stream_);
    if (!chunk.dictionary.isEmpty())
        check(deflateSetDictionary(&stream_, asBytes(chunk.dictionary.data()), uInt(chunk.dictionary.size())),
              stream_);
    CompressedChunk result;
    result.inputSize = chunk.input.size();
    result.adler = adler32(adler32(0, nullptr, 0), asBytes(chunk.input.data()), uInt(chunk.input.size()));

    out_ = &result.deflated;
    used_ = 0;
    const qsizetype pieces = chunk.input.size() / kPieceBytes + 1;
    out_->resize(qsizetype(deflateBound(&stream_, uLong(chunk.input.size()))) + kFlushBytes +
                 pieces * kBlockEndBytes);
    // The level the chunk before ended with would change how an empty chunk ends.
    useLevel(level_);
    const QByteArrayView input(chunk.input);
    for (qsizetype at = 0; at < input.size(); at += kPieceBytes) {
        const QByteArrayView piece = input.sliced(at, std::min(kPieceBytes, input.size() - at));
        useLevel(bitsPerByte(piece) > kNoiseBitsPerByte ? kStoredLevel : level_);
        run(piece, Z_NO_FLUSH);
    }
    // A sync flush ends the chunk on a byte boundary without ending the stream, so that the next
    // chunk's blocks follow it directly.
    run({}, chunk.last ? Z_FINISH : Z_SYNC_FLUSH);
    out_->resize(used_);
    return result;
}

// Noise is copied into stored blocks at once rather than searched for matches first.
void ChunkDeflater::useLevel(int level) {
    makeRoom();
    int status = deflateParams(&stream_, level, Z_DEFAULT_STRATEGY);
    while (status == Z_BUF_ERROR) {
        // The blocks pending at the old level did not fit.
        used_ = out_->size() - stream_.avail_out;
        out_->resize(out_->size() * 2);
        makeRoom();
        status = deflateParams(&stream_, level, Z_DEFAULT_STRATEGY);
    }
    used_ = out_->size() - stream_.avail_out;
    check(status, stream_);
}

void ChunkDeflater::run(QByteArrayView input, int flush) {
    stream_.next_in = asBytes(input.data());
    stream_.avail_in = uInt(input.size());
    int status = Z_OK;
    do {
        makeRoom();
        status = deflate(&stream_, flush);
        if (status == Z_STREAM_ERROR)
            throw DeflateError("deflate failed: inconsistent stream");
        used_ = out_->size() - stream_.avail_out;
    } while (stream_.avail_out == 0 || stream_.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

// Points the stream at the free end of the output, which doubles when it is full.
void ChunkDeflater::makeRoom() {
    if (used_ == out_->size())
        out_->resize(out_->size() * 2);
    stream_.next_out = asBytes(out_->data() + used_);
    stream_.avail_out = uInt(out_->size() - used_);
}

}  // namespace morvalen
