/*
 * Composes two captioned pictures into one image. Both are brought to the lower height first,
 * because margins, text size and caption space all derive from it; the captions are then measured
 * before the canvas is created, and drawn last.
 */
#include "pictures/SideBySide.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace morvalen {

namespace {

// Margins and text grow with the pictures, so that the caption reads alike on a phone photo and a scan.
int marginFor(int height) {
    // A height of 1200 gives 30 pixels; below 320 the minimum of 8 holds.
    return std::max(8, height / 40);
}

int textPixelsFor(int height) {
    return std::max(16, height / 30);
}

// Shared by measuring and drawing: with different flags the text could wrap differently and
// overrun its space.
constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

QString captionOf(const ComparedPicture& compared) {
    return compared.DDate + QLatin1Char('\n') + compared.description;
}

int captionHeight(const QFont& font, int width, const QString& caption) {
    // The rectangle is practically endless downwards, so only the width limits the text and makes
    // it wrap.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), kCaptionFlags, caption).height();
}

QImage scaledTo(const QImage& picture, int height) {
    return picture.height() == height ? picture : picture.scaledToHeight(height, Qt::SmoothTransformation);
}

}  // namespace

QImage sideBySide(const ComparedPicture& first, const ComparedPicture& second, const QFont& font) {
    const int height = std::min(first.picture.height(), second.picture.height());
    const QImage right = scaledTo(first.picture, height);
    const QImage left = scaledTo(second.picture, height);
    const int margin = marginFor(height);
    QFont captionFont = font;
    captionFont.setBold(true);
    // A size in pixels keeps the text in proportion to the pictures, whatever the resolution.
    captionFont.setPixelSize(textPixelsFor(height));
    const QString rightCaption = captionOf(first);
    const QString leftCaption = captionOf(second);
    // The taller caption sets the space for both, so neither is cut off.
    const int captions = std::max(captionHeight(captionFont, right.width(), rightCaption),
                                  captionHeight(captionFont, left.width(), leftCaption));

    // Three margins each way: left, between and right; above, between picture and caption, and
    // below.
    QImage pair(3 * margin + left.width() + right.width(), 3 * margin + height + captions,
                QImage::Format_RGB32);
    pair.fill(Qt::white);
    QPainter painter(&pair);
    const QRect leftPlace(margin, margin, left.width(), height);
    const QRect rightPlace(2 * margin + left.width(), margin, right.width(), height);
    painter.drawImage(leftPlace, left);
    painter.drawImage(rightPlace, right);
    painter.setFont(captionFont);
    painter.setPen(Qt::black);
    // Makes right to left the base direction of the captions, which orders mixed text and
    // punctuation.
    painter.setLayoutDirection(Qt::RightToLeft);
    const int captionTop = 2 * margin + height;
    painter.drawText(QRect(leftPlace.left(), captionTop, left.width(), captions), kCaptionFlags, leftCaption);
    painter.drawText(QRect(rightPlace.left(), captionTop, right.width(), captions), kCaptionFlags,
                     rightCaption);
    return pair;
}

}  // namespace morvalen
