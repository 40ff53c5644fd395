/*
 * Paints the logo from vector shapes in fixed canvas units, so the same coordinates serve whatever
 * side is asked for. The painter is scaled first, then the back photograph is drawn before the
 * front one, which covers part of it.
 */
#include "ui/MakerLogo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace morvalen {

namespace {

// Drawn on a 100 × 100 canvas and scaled to the requested side.
constexpr qreal canvas = 100;

const QColor deepBlue(0x1f, 0x4e, 0x8c);
const QColor teal(0x2a, 0x9d, 0x8f);
const QColor sun(0xf4, 0xa2, 0x61);

void drawBackPhotograph(QPainter& painter) {
    painter.save();
    // With the origin in the canvas's middle, the rotation turns the sheet about its own centre;
    // restore() undoes both for the front photograph.
    painter.translate(50, 50);
    painter.rotate(-12);
    painter.setPen(QPen(deepBlue, 3));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(-36, -30, 72, 60), 6, 6);
    painter.restore();
}

void drawFrontPhotograph(QPainter& painter) {
    const QRectF frame(18, 26, 72, 60);
    const QRectF picture = frame.adjusted(5, 5, -5, -5);
    painter.setPen(QPen(deepBlue, 3));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 6, 6);

    QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
    sky.setColorAt(0, deepBlue);
    sky.setColorAt(1, teal);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(picture, 3, 3);

    painter.setBrush(sun);
    // The picture spans 23 to 85 across and 31 to 81 down, so the sun's centre falls at (69, 45).
    painter.drawEllipse(QPointF(picture.right() - 16, picture.top() + 14), 7, 7);

    // Peaks at (43, 53) and (67, 61), with a valley at (57, 67) between them.
    QPainterPath hills;
    hills.moveTo(picture.bottomLeft());
    hills.lineTo(picture.left() + 20, picture.top() + 22);
    hills.lineTo(picture.left() + 34, picture.bottom() - 14);
    hills.lineTo(picture.left() + 44, picture.top() + 30);
    hills.lineTo(picture.bottomRight());
    hills.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(hills);
}

}  // namespace

QPixmap makerLogo(int side) {
    QPixmap logo(side, side);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // canvas is a qreal, so a side of 50 scales by 0.5 and not by an integer quotient of 0.
    painter.scale(side / canvas, side / canvas);
    drawBackPhotograph(painter);
    drawFrontPhotograph(painter);
    return logo;
}

}  // namespace morvalen
