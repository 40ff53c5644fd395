#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <optional>

// The picture blob stored in the yearly tables: a layers stream holding one picture layer, whose
// pixels are a zlib-compressed raw bitmap, followed by an empty vector-objects stream. Blobs written
// here are read by the installations that wrote the older ones, and every older blob reads here.
namespace PictureBlob {

// Whether a blob can hold a picture of this size: at most 65535 pixels a side and 2^27 pixels (1 GiB
// at 8 bytes a pixel), the limits that every reader of blobs here keeps.
bool canHold(QSize size);

// The blob of a picture: 24-bit colour, plus an 8-bit alpha channel when the picture has
// transparency. A null picture, or one the blob cannot hold, gives an empty array. The pixels are
// compressed on every core.
QByteArray write(const QImage& picture);
// The same blob, its pixels compressed on this many threads (one: all on the calling thread).
QByteArray write(const QImage& picture, int compressionThreads);
// Writes the blob at the device's position; false for a null picture or when the device fails.
bool write(const QImage& picture, QIODevice& device);

// The picture a blob holds, or nothing when the bytes are not a picture blob (empty, another file
// format, damaged, truncated or implausibly large). Never allocates more than the blob can justify.
std::optional<QImage> read(QByteArrayView blob);
// Reads from the device's position to its end.
std::optional<QImage> read(QIODevice& device);

}  // namespace PictureBlob
