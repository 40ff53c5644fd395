#include "compression/ChunkDeflater.h"

#include <string>

namespace {

constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
// A sync flush may add an empty stored block and the bits of the block before it to what
// deflateBound counts.
constexpr qsizetype kFlushBytes = 16;

Bytef* asBytes(const char* data) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(data));
}

void check(int result, const z_stream& stream) {
    if (result != Z_OK)
        throw DeflateError(std::string("deflate failed: ") + (stream.msg ? stream.msg : zError(result)));
}

}  // namespace

ChunkDeflater::ChunkDeflater(int level) {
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

    // A sync flush ends the chunk on a byte boundary without ending the stream, so that the next
    // chunk's blocks follow it directly.
    const int flush = chunk.last ? Z_FINISH : Z_SYNC_FLUSH;
    QByteArray& out = result.deflated;
    out.resize(qsizetype(deflateBound(&stream_, uLong(chunk.input.size()))) + kFlushBytes);
    stream_.next_in = asBytes(chunk.input.data());
    stream_.avail_in = uInt(chunk.input.size());
    qsizetype used = 0;
    int status = Z_OK;
    do {
        if (used == out.size())
            out.resize(out.size() * 2);
        stream_.next_out = asBytes(out.data() + used);
        stream_.avail_out = uInt(out.size() - used);
        status = deflate(&stream_, flush);
        if (status == Z_STREAM_ERROR)
            throw DeflateError("deflate failed: inconsistent stream");
        used = out.size() - stream_.avail_out;
    } while (stream_.avail_out == 0 || (chunk.last && status != Z_STREAM_END));
    out.resize(used);
    return result;
}
