#pragma once

#include <QByteArrayView>
#include <QImage>
#include <optional>

#include "database/YearTables.h"

namespace morvalen {

// The preview stored beside each picture record: the picture scaled down to at most kLongSide pixels
// on its longer side, as a JPEG. That is sharp when the list fits it to its preview box on a screen of
// twice the usual density, and a few hundred kilobytes against the tens of megabytes of a photo's blob.
namespace PicturePreview {

constexpr int kLongSide = 1280;

// The preview of a picture, with the picture's size; transparent parts lie on white. A null picture
// gives empty bytes.
StoredPreview make(const QImage& picture);
// The preview of a picture of pictureSize, from the picture already reduced (or not) to a smaller size.
StoredPreview make(const QImage& reduced, QSize pictureSize);

// The picture the preview bytes hold, or nothing when they are not a readable preview.
std::optional<QImage> read(QByteArrayView bytes);

}  // namespace PicturePreview

}  // namespace morvalen
