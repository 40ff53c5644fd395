#pragma once

#include <QFont>
#include <QPageSize>
#include <QRect>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace morvalen {

// What every printed page shares: the page set up before painting, lengths in millimetres, captions
// right to left.
namespace PrintedPage {

// The page size given, portrait, with margins that every printer can reach.
void setUp(QPagedPaintDevice& device, QPageSize::PageSizeId size);

// A length on the device, in its pixels.
int millimetres(const QPagedPaintDevice& device, double length);

// The font's family, bold, at a size in points: the same on paper whatever the device's resolution.
QFont textFont(const QFont& family, double points);

// Flags that draw a caption with a painter whose layout direction is right to left: against the right
// edge, lines broken between words, the first line on top.
constexpr int kCaptionFlags = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextWordWrap;

// The height the text takes in the width with the painter's font and kCaptionFlags.
int captionHeight(QPainter& painter, int width, const QString& text);

}  // namespace PrintedPage

}  // namespace morvalen
