/*
 * Draws two pictures side by side with their captions into one new image. Everything is measured
 * first, because the image's size depends on the common height, the margin and the wrapped
 * captions; only then is it filled and painted. The first record belongs to the right half and the
 * second to the left, for picture and caption alike.
 */
#include "pictures/ComparedPair.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kCaptionFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// Margins and text grow with the pictures, so that a caption reads alike under a phone photo and a scan.
int marginFor(int height) {
    // A height of 1200 gives 30; below 360 the margin stays at 8.
    return std::max(8, height / 40);
}

QFont captionFont(const QFont& font, int height) {
    QFont sized = font;
    // A height of 1200 gives 40 pixels; below 510 the text stays at 16.
    sized.setPixelSize(std::max(16, height / 30));
    return sized;
}

QString captionOf(const ComparedRecord& record) {
    return record.DDate + QLatin1Char('\n') + record.description;
}

int captionHeight(const QFontMetrics& metrics, int width, const QString& caption) {
    // The very tall rectangle leaves the width as the only limit, so the whole wrapped caption is
    // measured. The flags must be those used for drawing, or the lines would break elsewhere.
    return metrics.boundingRect(QRect(0, 0, width, 1 << 20), kCaptionFlags, caption).height();
}

QImage atHeight(const QImage& picture, int height) {
    return picture.height() == height ? picture : picture.scaledToHeight(height, Qt::SmoothTransformation);
}

}  // namespace

QImage drawComparedPair(const ComparedPair& records, const QImage& first, const QImage& second,
                        const QFont& font) {
    const int height = std::min(first.height(), second.height());
    const QImage right = atHeight(first, height);
    const QImage left = atHeight(second, height);
    const int margin = marginFor(height);
    const QFont caption = captionFont(font, height);
    const QFontMetrics metrics(caption);
    // The taller caption sets the room for both.
    const int captions = std::max(captionHeight(metrics, right.width(), captionOf(records[0])),
                                  captionHeight(metrics, left.width(), captionOf(records[1])));

    // Three margins each way: two outer ones and one between the pictures, or between picture and
    // caption. Two pictures of 900 by 1200 make an image 1890 wide.
    QImage pair(left.width() + right.width() + 3 * margin, height + captions + 3 * margin,
                QImage::Format_RGB32);
    pair.fill(Qt::white);
    QPainter painter(&pair);
    const QRect leftPlace(margin, margin, left.width(), height);
    // QRect::right() is the last column inside, hence the 1: a left picture 900 wide at 30 ends at
    // 929, and the right one starts at 960.
    const QRect rightPlace(leftPlace.right() + 1 + margin, margin, right.width(), height);
    painter.drawImage(leftPlace, left);
    painter.drawImage(rightPlace, right);
    painter.setFont(caption);
    painter.setPen(Qt::black);
    painter.setLayoutDirection(Qt::RightToLeft);
    const int captionTop = leftPlace.bottom() + 1 + margin;
    painter.drawText(QRect(leftPlace.left(), captionTop, left.width(), captions), kCaptionFlags,
                     captionOf(records[1]));
    painter.drawText(QRect(rightPlace.left(), captionTop, right.width(), captions), kCaptionFlags,
                     captionOf(records[0]));
    return pair;
}
