#pragma once

#include <QSize>
#include <optional>

namespace morvalen {

// The one zoom of a before-and-after pair: a magnification over each picture shown whole in its view, so
// that two photos of different sizes show the same part at the same size on the screen. At 1 both show
// whole.
class PairedZoom {
public:
    static constexpr double kStep = 1.25;  // one press of zoom in or out
    static constexpr double kMostMagnification = 32.0;

    void zoomIn();
    void zoomOut();
    void showWhole() { magnification_ = 1.0; }
    double magnification() const { return magnification_; }

    // The zoom in percent of a picture in a view (see PictureFit); nothing for a picture too small to fit.
    std::optional<double> zoomFor(QSize picture, QSize view, int scrollBarExtent) const;

private:
    double magnification_ = 1.0;
};

}  // namespace morvalen
