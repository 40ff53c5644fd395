/*
 * Paints one picture with its caption on a single page. The caption is measured first, because the
 * picture gets only the height left above it after a gap of 5 mm. The picture is then centred in
 * that area and, when it has more pixels than paper can show, reduced before it is drawn.
 */
#include "print/PrintedPicture.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include "print/PrintedPage.h"

namespace morvalen {

namespace {

constexpr double kCaptionPoints = 12;
// Sharp on paper; more pixels would only make the file larger.
constexpr double kPrintedDotsPerMillimetre = 300 / 25.4;

QRect fitted(QSize picture, const QRect& area) {
    // Scaling works both ways, so a small picture is enlarged to the area. A 4000 x 3000 picture
    // in a 2000 x 2000 area becomes 2000 x 1500 and starts 250 below the area's top.
    const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

// The picture at no more pixels than the place it is printed in needs.
QImage forPlace(const QImage& picture, const QRect& place, const QPagedPaintDevice& device) {
    // The place is in device pixels, so it goes through millimetres: 1200 pixels at 1200 dots per
    // inch are 25.4 mm, which needs 300.
    const QSize needed(qRound(place.width() * 25.4 / device.logicalDpiX() * kPrintedDotsPerMillimetre),
                       qRound(place.height() * 25.4 / device.logicalDpiY() * kPrintedDotsPerMillimetre));
    // A picture already small enough is passed on unchanged, and drawImage stretches it to the
    // place.
    if (picture.width() <= needed.width() && picture.height() <= needed.height())
        return picture;
    return picture.scaled(needed, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

bool printPicture(QPagedPaintDevice& device, const QImage& picture, const PictureCaption& caption,
                  const QFont& family) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.setFont(PrintedPage::textFont(family, kCaptionPoints));
    const QRect page(0, 0, device.width(), device.height());
    const QString text =
        caption.customerName + QStringLiteral("  ") + caption.DDate + QLatin1Char('\n') + caption.description;
    const int captionHeight = PrintedPage::captionHeight(painter, page.width(), text);
    const int gap = PrintedPage::millimetres(device, 5);
    const QRect area(page.left(), page.top(), page.width(), page.height() - captionHeight - gap);
    // A long description can use up the page's height; then, as with a null picture, the caption
    // is printed alone.
    if (!picture.isNull() && !area.isEmpty()) {
        const QRect place = fitted(picture.size(), area);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, forPlace(picture, place, device));
    }
    painter.drawText(QRect(page.left(), page.bottom() - captionHeight, page.width(), captionHeight),
                     PrintedPage::kCaptionFlags, text);
    // Ending the painter completes the output, so a failure at this point is reported too.
    return painter.end();
}

}  // namespace morvalen
