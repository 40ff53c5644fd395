#pragma once

#include <zlib.h>
#include <QByteArray>
#include <QByteArrayView>

namespace morvalen {

// Inflates a zlib stream in exact amounts, straight into the caller's memory. Damaged or truncated
// input, or a stream that ends early, makes a read fail; nothing is ever written past the amount asked.
class ZlibReader {
public:
    explicit ZlibReader(QByteArrayView compressed);
    ~ZlibReader();
    ZlibReader(const ZlibReader&) = delete;
    ZlibReader& operator=(const ZlibReader&) = delete;

    // Fills exactly size bytes; false when the stream cannot give that many.
    bool read(char* destination, qint64 size);
    // True when the stream ends exactly here and used all of its input.
    bool atEnd();

private:
    int inflateMore();

    QByteArrayView input_;  // what zlib has not been handed yet
    z_stream stream_{};
    bool ended_ = false;
};

}  // namespace morvalen
