#include "pictures/SideBySide.h"

#include <gtest/gtest.h>

#include "support/Pictures.h"

using namespace morvalen;

namespace {

// Whether anything dark, as text is, lies in the area.
bool hasInk(const QImage& picture, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.valid(x, y) && qGray(picture.pixel(x, y)) < 100)
                return true;
    return false;
}

}  // namespace

// The first on the right, the second on its left, both at the lower one's height, the captions under
// each: here only the first has a description, so only its column has text that far down.
TEST(SideBySide, PutsTheFirstOnTheRightAndEachCaptionUnderItsPicture) {
    const ComparedPicture before{plainPicture(Qt::red, QSize(600, 400)), u"1402/01/15"_qs,
                                 u"قبل از درمان، با توضيحي که به چند خط مي رسد تا زير عکس جا شود"_qs};
    const ComparedPicture after{plainPicture(Qt::blue, QSize(300, 300)), u"1402/03/20"_qs, QString()};

    const QImage pair = sideBySide(before, after, QFont(u"Noto Sans Arabic"_qs));

    const int margin = 8;
    ASSERT_GE(pair.width(), 3 * margin + 300 + 450);
    // The second picture, unscaled, on the left; the first scaled to its height on the right.
    EXPECT_TRUE(looksLike(pair, Qt::blue, QPoint(margin + 150, margin + 150)));
    EXPECT_TRUE(looksLike(pair, Qt::red, QPoint(pair.width() - margin - 225, margin + 150)));
    EXPECT_TRUE(looksLike(pair, Qt::red, QPoint(pair.width() - margin - 2, margin + 298)));
    EXPECT_FALSE(looksLike(pair, Qt::red, QPoint(pair.width() - margin - 2, margin + 302)));
    EXPECT_TRUE(looksLike(pair, Qt::white, QPoint(margin + 300 + margin / 2, margin + 150)));
    // Dates under both; the long description only under the first.
    const int captionTop = 2 * margin + 300;
    const QRect leftColumn(margin, captionTop, 300, 1);
    const QRect rightColumn(pair.width() - margin - 450, captionTop, 450, 1);
    EXPECT_TRUE(hasInk(pair, leftColumn.adjusted(0, 0, 0, 20)));
    EXPECT_TRUE(hasInk(pair, rightColumn.adjusted(0, 0, 0, 20)));
    EXPECT_FALSE(hasInk(pair, leftColumn.adjusted(0, 30, 0, pair.height() - captionTop)));
    EXPECT_TRUE(hasInk(pair, rightColumn.adjusted(0, 30, 0, pair.height() - captionTop - 2)));
}
