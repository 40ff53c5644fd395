#include "pictures/ZlibStreams.h"

#include <algorithm>
#include <new>

namespace morvalen {

namespace {

// zlib counts in 32-bit units; larger amounts are fed in pieces of this size.
constexpr qint64 kMaxPiece = 1 << 30;

Bytef* asBytes(const char* data) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(data));
}

}  // namespace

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

}  // namespace morvalen
