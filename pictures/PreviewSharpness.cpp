#include "pictures/PreviewSharpness.h"

namespace morvalen {

namespace PreviewSharpness {

bool isSharpEnough(QSize preview, QSize picture, double zoom, double devicePixelRatio) {
    // A preview as large as its picture only adds the JPEG's loss: the picture is small, its decode cheap.
    if (preview.isEmpty() || preview.width() >= picture.width())
        return false;
    const double screenPixelsPerPicturePixel = zoom / 100.0 * devicePixelRatio;
    const double previewPixelsPerPicturePixel = double(preview.width()) / picture.width();
    return screenPixelsPerPicturePixel <= previewPixelsPerPicturePixel * kMostEnlargement;
}

}  // namespace PreviewSharpness

}  // namespace morvalen
