#include <gtest/gtest.h>

#include "pictures/PictureFit.h"

using namespace morvalen;

namespace {

struct FitCase {
    const char* name;
    QSize picture;
    QSize view;
    std::optional<double> width;   // zoom after FitToWidth
    std::optional<double> height;  // zoom after FitToHeight
};

constexpr int kBar = 10;

}  // namespace

TEST(PictureFit, ZoomRule) {
    const FitCase cases[] = {
        {"same shape as the view", {800, 600}, {400, 300}, 50.0, 50.0},
        {"small picture grows", {100, 75}, {400, 300}, 400.0, 400.0},
        // Fitting the height of a wide picture: the width extends past the sides, and the
        // horizontal scroll bar's room comes off the height.
        {"wide picture", {1000, 300}, {400, 300}, 40.0, 100.0 * (300 - kBar) / 300},
        {"tall picture", {300, 1000}, {300, 400}, 100.0 * (300 - kBar) / 300, 40.0},
        {"one pixel wide is left as it is", {1, 5}, {400, 300}, std::nullopt, std::nullopt},
        {"one pixel high is left as it is", {5, 1}, {400, 300}, std::nullopt, std::nullopt},
        {"2 x 2 is fitted", {2, 2}, {400, 300}, 100.0 * (400 - kBar) / 2, 15000.0},
        {"no picture", {0, 0}, {400, 300}, std::nullopt, std::nullopt},
        {"no view", {800, 600}, {0, 0}, std::nullopt, std::nullopt},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(PictureFit::zoomToFitWidth(c.picture, c.view, kBar), c.width) << c.name;
        EXPECT_EQ(PictureFit::zoomToFitHeight(c.picture, c.view, kBar), c.height) << c.name;
    }
}
