#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QImage>
#include <optional>

namespace morvalen {

// The picture blob stored in the yearly tables: a layers stream holding one picture layer, followed by
// an empty vector-objects stream. The layer keeps its pixels in one of two ways: as a zlib-compressed
// raw bitmap, as the older installations wrote every blob and as legacy archives hold them, or as the
// bytes of the picture file it was filed from, as pictures are filed now. Every reader takes both.
namespace PictureBlob {

// How a blob keeps its picture's pixels.
enum class Storage { RawPixels, OriginalFile };

// The largest picture file a blob keeps; the blob's lengths are 32-bit.
constexpr qint64 kMaxOriginalFileBytes = qint64(1) << 30;

// Whether a blob can hold a picture of this size: at most 65535 pixels a side and 2^27 pixels (1 GiB
// at 8 bytes a pixel), the limits that every reader of blobs here keeps.
bool canHold(QSize size);

// The blob of a picture as raw pixels: 24-bit colour, plus an 8-bit alpha channel when the picture has
// transparency. A null picture, or one the blob cannot hold, gives an empty array. The pixels are
// compressed on every core.
QByteArray write(const QImage& picture);
// The same blob, its pixels compressed on this many threads (one: all on the calling thread).
QByteArray write(const QImage& picture, int compressionThreads);
// Writes the blob at the device's position; false for a null picture or when the device fails.
bool write(const QImage& picture, QIODevice& device);

// The blob that keeps a picture file byte for byte, with the size of its picture as displayed (after
// the file's orientation). Empty for an empty or too large file, or a size the blob cannot hold; the
// caller has made sure that the file decodes.
QByteArray writeOriginal(QByteArrayView file, QSize displayedSize);

// How the blob keeps its pixels; nothing when the bytes are not a picture blob.
std::optional<Storage> storageOf(QByteArrayView blob);
// The picture file a blob keeps, where it lies in the blob; nothing for raw pixels or no picture blob.
std::optional<QByteArrayView> originalFileOf(QByteArrayView blob);

// The picture a blob holds, or nothing when the bytes are not a picture blob (empty, another file
// format, damaged, truncated or implausibly large) or its picture file does not decode. Never
// allocates more than the blob can justify.
std::optional<QImage> read(QByteArrayView blob);
// Reads from the device's position to its end.
std::optional<QImage> read(QIODevice& device);

}  // namespace PictureBlob

}  // namespace morvalen
