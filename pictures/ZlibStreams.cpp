#include "pictures/ZlibStreams.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// Output grows by this much at a time; the byte array's own growth keeps reallocation rare.
constexpr qsizetype kOutputStep = 256 * 1024;
// zlib counts in 32-bit units; larger amounts are fed in pieces of this size.
constexpr qint64 kMaxPiece = 1 << 30;

Bytef* asBytes(const char* data) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(data));
}

}  // namespace

ZlibWriter::ZlibWriter(QByteArray& out) : out_(out) {
    if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
}

ZlibWriter::~ZlibWriter() {
    deflateEnd(&stream_);
}

void ZlibWriter::write(QByteArrayView data) {
    while (!data.isEmpty()) {
        qint64 piece = std::min<qint64>(data.size(), kMaxPiece);
        stream_.next_in = asBytes(data.data());
        stream_.avail_in = uInt(piece);
        deflateInto(Z_NO_FLUSH);
        data = data.sliced(piece);
    }
}

void ZlibWriter::finish() {
    deflateInto(Z_FINISH);
}

// Runs deflate until it has taken all input (and, when finishing, written the end of the stream).
void ZlibWriter::deflateInto(int flush) {
    int result = Z_OK;
    do {
        qsizetype used = out_.size();
        out_.resize(used + kOutputStep);
        stream_.next_out = asBytes(out_.data() + used);
        stream_.avail_out = uInt(kOutputStep);
        result = deflate(&stream_, flush);
        out_.resize(out_.size() - stream_.avail_out);
        if (result == Z_STREAM_ERROR)
            throw std::logic_error("deflate used after the end of its stream");
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
}

ZlibReader::ZlibReader(QByteArrayView compressed) : input_(compressed) {
    if (inflateInit(&stream_) != Z_OK)
        throw std::bad_alloc();
}

ZlibReader::~ZlibReader() {
    inflateEnd(&stream_);
}

bool ZlibReader::read(char* destination, qint64 size) {
    while (size > 0) {
        if (ended_)
            return false;
        qint64 piece = std::min(size, kMaxPiece);
        stream_.next_out = asBytes(destination);
        stream_.avail_out = uInt(piece);
        int result = inflateMore();
        if (result == Z_STREAM_END)
            ended_ = true;
        else if (result != Z_OK)
            return false;
        qint64 produced = piece - stream_.avail_out;
        destination += produced;
        size -= produced;
    }
    return true;
}

bool ZlibReader::atEnd() {
    if (!ended_) {
        char extra = 0;
        stream_.next_out = asBytes(&extra);
        stream_.avail_out = 1;
        if (inflateMore() != Z_STREAM_END || stream_.avail_out == 0)
            return false;
        ended_ = true;
    }
    return stream_.avail_in == 0 && input_.isEmpty();
}

// One inflate call, first handing zlib the next piece of input when it has used the last one.
int ZlibReader::inflateMore() {
    if (stream_.avail_in == 0 && !input_.isEmpty()) {
        qint64 piece = std::min<qint64>(input_.size(), kMaxPiece);
        stream_.next_in = asBytes(input_.data());
        stream_.avail_in = uInt(piece);
        input_ = input_.sliced(piece);
    }
    return inflate(&stream_, Z_NO_FLUSH);
}
