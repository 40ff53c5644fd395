#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace morvalen {

// The one place that turns the bytes of a picture file into pixels: the format comes from the content,
// the picture is turned upright by its orientation and converted to sRGB when it carries another colour
// profile, and pictures larger than the archive takes are refused by the size in their header before
// any pixel is decoded.
namespace PictureDecoder {

// The whole picture; nothing when the bytes are no picture that decodes.
std::optional<QImage> decode(QByteArrayView file);

// The picture at a reduced size, for a preview, with the size of the whole picture as displayed.
struct Reduced {
    QImage picture;  // fits in longSide x longSide, or is the whole picture when that is smaller
    QSize displayedSize;
};
// Decoded at a reduced scale where the format allows it, so a photo never needs its full pixels.
std::optional<Reduced> decodeReduced(QByteArrayView file, int longSide);

// The usual extension of the file's format, by its content ("jpg", "png", "heic"); empty when no
// reader knows the format.
QString extensionOf(QByteArrayView file);

}  // namespace PictureDecoder

}  // namespace morvalen
