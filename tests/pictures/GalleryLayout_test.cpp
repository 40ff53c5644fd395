/*
 * Checks GalleryLayout::middle against a table where exact halves go to the even neighbour: 1001
 * gives 500, 1003 gives 502.
 */
#include <gtest/gtest.h>

#include "pictures/GalleryLayout.h"

using namespace morvalen;

TEST(GalleryLayoutTest, TheMiddleIsHalfTheWidthWithAHalfRoundedToEven) {
    const struct {
        int width;
        int middle;
    } cases[] = {{1000, 500}, {1001, 500}, {1003, 502}, {1365, 682}, {1367, 684}, {1, 0}, {3, 2}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GalleryLayout::middle(c.width), c.middle) << c.width;
}
