#include "pictures/PictureFit.h"

#include <algorithm>

namespace morvalen {

namespace {

bool isTooSmall(QSize picture) {
    return picture.width() < 2 || picture.height() < 2;
}

// The zoom that makes `fitted` fill `room`, with room taken off for a scroll bar when `other` then
// extends past `otherRoom`.
double fillingZoom(int fitted, int room, int other, int otherRoom, int scrollBarExtent) {
    double zoom = 100.0 * room / fitted;
    if (other * zoom / 100.0 > otherRoom)
        zoom = 100.0 * std::max(room - scrollBarExtent, 1) / fitted;
    return zoom;
}

}  // namespace

namespace PictureFit {

std::optional<double> zoomToFitWidth(QSize picture, QSize view, int scrollBarExtent) {
    if (isTooSmall(picture) || view.isEmpty())
        return std::nullopt;
    return fillingZoom(picture.width(), view.width(), picture.height(), view.height(), scrollBarExtent);
}

std::optional<double> zoomToFitHeight(QSize picture, QSize view, int scrollBarExtent) {
    if (isTooSmall(picture) || view.isEmpty())
        return std::nullopt;
    return fillingZoom(picture.height(), view.height(), picture.width(), view.width(), scrollBarExtent);
}

}  // namespace PictureFit

}  // namespace morvalen
