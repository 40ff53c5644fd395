/*
 * Makes stored previews from pictures and reads them back, checking size, transparency and input
 * that is no picture.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "pictures/PicturePreview.h"

using namespace morvalen;

TEST(PicturePreviewTest, APreviewFitsItsLongSideAndKnowsThePicturesSize) {
    struct Case {
        QSize picture;
        QSize preview;
    };
    // The long side is capped at 1280 and the other follows: 4000 x 3000 gives 1280 x 960. A
    // smaller picture is not enlarged, and 70000 x 2, whose height would scale to 0.04, keeps one
    // row.
    for (const Case& c : {Case{{4000, 3000}, {1280, 960}}, Case{{3000, 4000}, {960, 1280}},
                          Case{{800, 600}, {800, 600}}, Case{{70000, 2}, {1280, 1}}}) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const StoredPreview stored = PicturePreview::make(picture);
        EXPECT_EQ(stored.pictureSize, c.picture);
        const std::optional<QImage> preview = PicturePreview::read(stored.bytes);
        ASSERT_TRUE(preview) << c.picture.width();
        EXPECT_EQ(preview->size(), c.preview);
    }
}

TEST(PicturePreviewTest, TransparencyLiesOnWhiteAndNothingIsNoPreview) {
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const std::optional<QImage> preview = PicturePreview::read(PicturePreview::make(picture).bytes);
    ASSERT_TRUE(preview);
    // A little under 255 is allowed, so slight encoding loss passes.
    EXPECT_GT(qGray(preview->pixel(5, 5)), 245);

    EXPECT_TRUE(PicturePreview::make(QImage()).bytes.isEmpty());
    EXPECT_FALSE(PicturePreview::read("not a picture"));
}
