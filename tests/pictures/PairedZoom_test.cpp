#include "pictures/PairedZoom.h"

#include <gtest/gtest.h>

using namespace morvalen;

namespace {

constexpr int kBar = 10;
const QSize kView(500, 400);

double shownWidth(const PairedZoom& zoom, QSize picture) {
    return zoom.zoomFor(picture, kView, kBar).value() / 100.0 * picture.width();
}

}  // namespace

// Whole is the fit of the side that fills the view first, without scroll bars.
TEST(PairedZoom, WholeShowsEachPictureWithinItsView) {
    const struct {
        QSize picture;
        double zoom;
    } cases[] = {{{1000, 800}, 50.0}, {{4000, 1000}, 12.5}, {{400, 1600}, 25.0}, {{100, 80}, 500.0}};
    const PairedZoom zoom;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(zoom.zoomFor(c.picture, kView, kBar).value(), c.zoom) << c.picture.width();
    EXPECT_FALSE(zoom.zoomFor({1, 500}, kView, kBar)) << "too small to fit";
}

// Two photos of one scene from cameras of different resolution show at one size, at every step.
TEST(PairedZoom, PicturesOfDifferentResolutionsShowAtOneSize) {
    PairedZoom zoom;
    const QSize large(4000, 3000);
    const QSize small(1000, 750);
    EXPECT_DOUBLE_EQ(shownWidth(zoom, large), 500.0);
    zoom.zoomIn();
    zoom.zoomIn();
    EXPECT_DOUBLE_EQ(shownWidth(zoom, large), 500.0 * 1.25 * 1.25);
    EXPECT_DOUBLE_EQ(shownWidth(zoom, small), shownWidth(zoom, large));
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 1.25);
    zoom.showWhole();
    EXPECT_DOUBLE_EQ(shownWidth(zoom, small), 500.0);
}

TEST(PairedZoom, StaysBetweenWholeAndItsLargestMagnification) {
    PairedZoom zoom;
    zoom.zoomOut();
    EXPECT_DOUBLE_EQ(zoom.magnification(), 1.0);
    for (int press = 0; press < 100; ++press)
        zoom.zoomIn();
    EXPECT_DOUBLE_EQ(zoom.magnification(), PairedZoom::kMostMagnification);
}
