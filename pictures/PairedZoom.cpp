#include "pictures/PairedZoom.h"

#include <algorithm>

#include "pictures/PictureFit.h"

namespace morvalen {

void PairedZoom::zoomIn() {
    magnification_ = std::min(magnification_ * kStep, kMostMagnification);
}

// Never below whole: a smaller picture shows nothing more.
void PairedZoom::zoomOut() {
    magnification_ = std::max(magnification_ / kStep, 1.0);
}

// Whole is the smaller of the two fits: the side that fills its view first.
std::optional<double> PairedZoom::zoomFor(QSize picture, QSize view, int scrollBarExtent) const {
    const std::optional<double> width = PictureFit::zoomToFitWidth(picture, view, scrollBarExtent);
    const std::optional<double> height = PictureFit::zoomToFitHeight(picture, view, scrollBarExtent);
    if (!width || !height)
        return std::nullopt;
    return std::min(*width, *height) * magnification_;
}

}  // namespace morvalen
