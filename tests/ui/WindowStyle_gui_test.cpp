/*
 * Renders push buttons to images and measures the blank space on either side of their dark pixels,
 * to check that the content of a right-to-left button sits centred.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>

#include "ui/Look.h"

using namespace morvalen;

namespace {

// The blank columns left and right of what is drawn dark inside the button's frame.
std::pair<int, int> blankMargins(QPushButton& button) {
    const QImage image = button.grab().toImage();
    constexpr int frame = 3;
    int first = -1;
    int last = -1;
    for (int x = frame; x < image.width() - frame; ++x)
        for (int y = frame; y < image.height() - frame; ++y)
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    // Nothing dark was drawn; -1 then fails the caller's check for a margin above 2.
    if (first < 0)
        return {-1, -1};
    // With a width of 80, first 13 and last 68, the margins are 13 - 3 = 10 and 80 - 3 - 1 - 68 =
    // 8.
    return {first - frame, image.width() - frame - 1 - last};
}

}  // namespace

TEST(WindowStyle, ARightToLeftButtonCentresItsCaptionBesideItsIcon) {
    for (const QString& caption : {QStringLiteral("خروج"), QStringLiteral("ذخيره"), QStringLiteral("Exit")}) {
        QPushButton button(qApp->style()->standardIcon(QStyle::SP_DialogCloseButton), caption);
        button.setLayoutDirection(Qt::RightToLeft);
        button.setFont(windowFont());
        // The size hint depends on the font, so the font is set first.
        button.resize(button.sizeHint());
        const auto [left, right] = blankMargins(button);
        EXPECT_GT(left, 2) << caption.toStdString();
        EXPECT_NEAR(left, right, 3) << caption.toStdString();
    }
}
