/*
 * Fixes the page's size, orientation and margins before painting, and turns millimetres, points
 * and text into the device's own measures.
 */
#include "print/PrintedPage.h"

#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace morvalen {

namespace PrintedPage {

namespace {

constexpr double kMarginMillimetres = 12;

}  // namespace

void setUp(QPagedPaintDevice& device, QPageSize::PageSizeId size) {
    device.setPageSize(QPageSize(size));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(
        QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
        QPageLayout::Millimeter);
}

int millimetres(const QPagedPaintDevice& device, double length) {
    // At 300 dots per inch, 5 mm gives 5 * 300 / 25.4 = 59.06, so 59 pixels.
    return qRound(length * device.logicalDpiY() / 25.4);
}

QFont textFont(const QFont& family, double points) {
    QFont font = family;
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

int captionHeight(QPainter& painter, int width, const QString& text) {
    // The rectangle is far taller than a page, so only the width shapes the lines.
    return painter.boundingRect(QRect(0, 0, width, 1 << 24), kCaptionFlags, text).height();
}

}  // namespace PrintedPage

}  // namespace morvalen
