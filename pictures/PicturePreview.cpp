/*
 * Makes the small JPEG preview of a picture and turns such bytes back into pixels. Both forms of
 * make end in the same steps: scale down, lay on white, encode.
 */
#include "pictures/PicturePreview.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace morvalen {

namespace PicturePreview {

namespace {

constexpr int kJpegQuality = 85;

// Never enlarges: 4000 x 3000 becomes 1280 x 960, while 800 x 600 stays as it is.
QImage scaledDown(const QImage& picture) {
    if (picture.width() <= kLongSide && picture.height() <= kLongSide)
        return picture;
    return picture.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// JPEG has no alpha channel, so transparency must be settled before encoding.
QImage onWhite(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

}  // namespace

StoredPreview make(const QImage& picture) {
    return make(picture, picture.size());
}

StoredPreview make(const QImage& picture, QSize pictureSize) {
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(onWhite(scaledDown(picture))))
        return {};
    // The size recorded is the caller's pictureSize, not the preview's own.
    return {bytes, pictureSize};
}

std::optional<QImage> read(QByteArrayView bytes) {
    QImage preview;
    if (!preview.loadFromData(bytes, "jpeg"))
        return std::nullopt;
    return preview;
}

}  // namespace PicturePreview

}  // namespace morvalen
