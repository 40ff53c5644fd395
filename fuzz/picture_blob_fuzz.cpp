// Feeds arbitrary bytes to the picture blob reader. Whatever it accepts must also survive the
// writer: a picture read from a blob is written and read back at the same size.
// Seeds in corpus/picture_blob/: small valid blobs of every stored pixel format, with and without
// alpha and at several row alignments, a pixel-less one-pixel-wide blob, and one of our writer's.

#include <QByteArrayView>
#include <cstdint>
#include <cstdlib>

#include "pictures/PictureBlob.h"

using namespace morvalen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<QImage> picture = PictureBlob::read(QByteArrayView(data, qsizetype(size)));
    if (picture) {
        std::optional<QImage> again = PictureBlob::read(PictureBlob::write(*picture));
        if (!again || again->size() != picture->size())
            std::abort();
    }
    return 0;
}
