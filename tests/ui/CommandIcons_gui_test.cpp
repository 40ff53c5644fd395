/*
 * Checks the command icons by their pixels: that each listed one draws at three sizes with a
 * reasonable amount of ink, and which of them mirror when the application runs right to left. The
 * first two tests render icons directly through drawn; the last grabs a real button, to cover the
 * way from icon to widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QToolButton>
#include <memory>

#include "ui/Icons.h"
#include "ui/PictureButton.h"

using namespace morvalen;

namespace {

struct NamedIcon {
    CommandIcon icon;
    const char* name;
};

// Kept by hand, as C++ cannot list an enum's values: an icon missing here is skipped by both tests
// that loop over the table.
const NamedIcon kAllIcons[] = {
    {CommandIcon::About, "About"},
    {CommandIcon::Back, "Back"},
    {CommandIcon::Browse, "Browse"},
    {CommandIcon::Cancel, "Cancel"},
    {CommandIcon::Clear, "Clear"},
    {CommandIcon::Compare, "Compare"},
    {CommandIcon::Confirm, "Confirm"},
    {CommandIcon::Delete, "Delete"},
    {CommandIcon::EditCustomer, "EditCustomer"},
    {CommandIcon::EditPicture, "EditPicture"},
    {CommandIcon::Enter, "Enter"},
    {CommandIcon::Exit, "Exit"},
    {CommandIcon::First, "First"},
    {CommandIcon::Last, "Last"},
    {CommandIcon::MergeCustomers, "MergeCustomers"},
    {CommandIcon::NewCustomer, "NewCustomer"},
    {CommandIcon::NewPicture, "NewPicture"},
    {CommandIcon::Next, "Next"},
    {CommandIcon::Password, "Password"},
    {CommandIcon::Pictures, "Pictures"},
    {CommandIcon::Play, "Play"},
    {CommandIcon::Previous, "Previous"},
    {CommandIcon::Print, "Print"},
    {CommandIcon::Save, "Save"},
    {CommandIcon::Slideshow, "Slideshow"},
    {CommandIcon::Stop, "Stop"},
    {CommandIcon::Swap, "Swap"},
    {CommandIcon::WholePicture, "WholePicture"},
    {CommandIcon::ZoomIn, "ZoomIn"},
    {CommandIcon::ZoomOut, "ZoomOut"},
};

// An icon not named here, Play and Swap among them, must look the same in both directions.
bool pointsSomewhere(CommandIcon icon) {
    for (const CommandIcon directional :
         {CommandIcon::Back, CommandIcon::Enter, CommandIcon::Exit, CommandIcon::First, CommandIcon::Last,
          CommandIcon::Next, CommandIcon::Previous})
        if (icon == directional)
            return true;
    return false;
}

// Sets the application's layout direction for one scope; the test program runs right to left.
class LayoutDirection {
public:
    explicit LayoutDirection(Qt::LayoutDirection direction) : saved_(QApplication::layoutDirection()) {
        QApplication::setLayoutDirection(direction);
    }
    // The direction belongs to the whole application, so a change left behind would reach later
    // tests.
    ~LayoutDirection() { QApplication::setLayoutDirection(saved_); }

private:
    Qt::LayoutDirection saved_;
};

QImage drawn(CommandIcon icon, Qt::LayoutDirection direction, int side = 32) {
    // Lives until the pixmap has been drawn, so the direction holds for both making the icon and
    // rendering it.
    const LayoutDirection scope(direction);
    // Comparing two QImages takes their format into account, so both are brought to the same one.
    return commandIcon(icon).pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
}

int paintedPixels(const QImage& image) {
    int painted = 0;
    // Only pixels more than about half opaque count, which leaves out the faint edges of smooth
    // lines.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 128;
    return painted;
}

}  // namespace

TEST(CommandIcons, EveryIconDrawsAtTheButtonsSizes) {
    for (const auto& [icon, name] : kAllIcons)
        for (const int side : {16, 24, 32}) {
            const QImage image = drawn(icon, Qt::LeftToRight, side);
            EXPECT_EQ(image.size(), QSize(side, side)) << name << " at " << side;
            const int painted = paintedPixels(image);
            // Neither nearly blank nor a filled block: at side 16, of 256 pixels, more than 25 and
            // fewer than 170 must be painted.
            EXPECT_GT(painted, side * side / 10) << name << " at " << side;
            EXPECT_LT(painted, side * side * 2 / 3) << name << " at " << side;
        }
}

TEST(CommandIcons, OnlyIconsThatPointSomewhereTurnInARightToLeftApplication) {
    for (const auto& [icon, name] : kAllIcons) {
        const QImage leftToRight = drawn(icon, Qt::LeftToRight);
        const QImage rightToLeft = drawn(icon, Qt::RightToLeft);
        if (pointsSomewhere(icon)) {
            // A symmetric or blank drawing would pass the mirror check below, so the two must
            // differ first.
            EXPECT_NE(rightToLeft, leftToRight) << name;
            EXPECT_EQ(rightToLeft, leftToRight.mirrored(true, false)) << name;
        } else {
            EXPECT_EQ(rightToLeft, leftToRight) << name;
        }
    }
}

// Buttons draw their icons as given, whatever their direction, so a right-to-left row shows the turned
// drawing once, not turned back again.
TEST(CommandIcons, ARightToLeftButtonShowsTheArrowTurned) {
    QImage shown[2];
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Set before the row and button are made, since widgets take their direction from the
        // application.
        const LayoutDirection scope(direction);
        QWidget row;
        QToolButton* next =
            pictureButton(&row, "next", commandIcon(CommandIcon::Next), QStringLiteral("next"));
        next->resize(40, 40);
        // The comparison is false or true, so left to right lands in shown[0] and right to left in
        // shown[1].
        shown[direction == Qt::RightToLeft] = next->grab().toImage();
    }
    EXPECT_NE(shown[1], shown[0]);
    EXPECT_EQ(shown[1], shown[0].mirrored(true, false));
}
