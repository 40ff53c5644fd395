/*
 * Draws captioned thumbnails, four to a row, over as many pages as they need. printContactSheet
 * measures the fonts, has gridFor settle one grid for the whole job, then draws the header and
 * that page's cells on each page. Sizes come from the device's own resolution, so the layout keeps
 * its proportions on a printer and in a PDF.
 */
#include "print/ContactSheet.h"

#include <QBuffer>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "print/PrintedPage.h"

namespace morvalen {

namespace {

constexpr int kColumns = 4;
constexpr double kHeaderPoints = 14;
constexpr double kCaptionPoints = 8;
constexpr int kCaptionLines = 3;  // the date and two of the description
constexpr double kGapMillimetres = 4;
// Previews are printed at this resolution at most: sharp on paper, and a sheet of hundreds stays small.
constexpr double kPrintedDotsPerInch = 200;

// Lengths are in device pixels. rows must stay at least 1, because perPage() is used as a divisor.
struct Grid {
    QRect page;
    int headerHeight = 0;
    int gap = 0;
    int cellWidth = 0;
    int pictureHeight = 0;
    int captionHeight = 0;
    int rows = 1;

    int perPage() const { return rows * kColumns; }

    // The cell of the place'th picture on its page: columns from the right.
    QRect cell(int place) const {
        const int row = place / kColumns;
        const int column = place % kColumns;
        // QRect::right() is the last pixel inside, hence the + 1. On a page 4000 wide with cells
        // of 1000, place 5 is row 1, column 1, and starts at x = 2000.
        return QRect(page.right() + 1 - (column + 1) * cellWidth,
                     page.top() + headerHeight + gap + row * (pictureHeight + captionHeight + gap), cellWidth,
                     pictureHeight + captionHeight);
    }
};

Grid gridFor(const QPagedPaintDevice& device, const QFont& captionFont, int headerHeight) {
    Grid grid;
    grid.page = QRect(0, 0, device.width(), device.height());
    grid.headerHeight = headerHeight;
    grid.gap = PrintedPage::millimetres(device, kGapMillimetres);
    // The division may drop up to three pixels, which stay unused at the left edge because columns
    // count from the right.
    grid.cellWidth = grid.page.width() / kColumns;
    // Pictures get a 4:3 place: a cell of 1000 with a gap of 40 gives 960 by 720.
    grid.pictureHeight = (grid.cellWidth - grid.gap) * 3 / 4;
    grid.captionHeight = QFontMetrics(captionFont, &device).lineSpacing() * kCaptionLines;
    const int rowHeight = grid.pictureHeight + grid.captionHeight + grid.gap;
    // With a page height of 6000, a header of 150, a gap of 40 and rows of 1000, five rows fit. A
    // page too short for one still gets one.
    grid.rows = std::max(1, (grid.page.height() - headerHeight - grid.gap) / rowHeight);
    return grid;
}

// The preview decoded at no more pixels than its place needs on paper: JPEG previews decode scaled.
QImage previewFor(const QByteArray& bytes, QSize place, const QPagedPaintDevice& device) {
    // QBuffer needs a non-const array that outlives it; this copy shares the bytes.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A place 960 pixels wide on a 600 dpi device needs 960 * 200 / 600 = 320 pixels.
    const QSize needed(qRound(place.width() * kPrintedDotsPerInch / device.logicalDpiX()),
                       qRound(place.height() * kPrintedDotsPerInch / device.logicalDpiY()));
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > needed.width() || size.height() > needed.height()))
        reader.setScaledSize(size.scaled(needed, Qt::KeepAspectRatio));
    return reader.read();
}

QRect fitted(QSize picture, const QRect& area) {
    // Small pictures are enlarged too. One of 300 by 400 in 960 by 720 becomes 540 by 720, 210
    // from the left.
    const QSize size = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRect(area.left() + (area.width() - size.width()) / 2,
                 area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void drawHeader(QPainter& painter, const QRect& page, int height, const SheetHeader& header) {
    const QRect band(page.left(), page.top(), page.width(), height);
    // Without AlignAbsolute the painter's right-to-left direction would swap the two sides.
    painter.drawText(band, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, header.customerName);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter, header.today);
    painter.drawLine(band.bottomLeft(), band.bottomRight());
}

void drawPicture(QPainter& painter, const Grid& grid, const QRect& cell, const SheetPicture& picture,
                 const QPagedPaintDevice& device) {
    const QRect inner = cell.adjusted(grid.gap / 2, 0, -grid.gap / 2, 0);
    const QRect pictureArea(inner.left(), inner.top(), inner.width(), grid.pictureHeight);
    const QImage preview = previewFor(picture.preview, pictureArea.size(), device);
    // An unreadable preview leaves an empty frame, so its caption and neighbours keep their
    // places.
    if (!preview.isNull())
        painter.drawImage(fitted(preview.size(), pictureArea), preview);
    else
        painter.drawRect(pictureArea);
    const QRect captionArea(inner.left(), pictureArea.bottom() + 1, inner.width(), grid.captionHeight);
    painter.save();
    // Text may run past its rectangle, so the clip cuts long descriptions; restore lifts it for
    // the next cell.
    painter.setClipRect(captionArea);
    painter.drawText(captionArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     picture.DDate + QLatin1Char('\n') + picture.description);
    painter.restore();
}

}  // namespace

int printContactSheet(QPagedPaintDevice& device, const SheetHeader& header,
                      const QList<SheetPicture>& pictures, const QFont& family) {
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setLayoutDirection(Qt::RightToLeft);
    const QFont headerFont = PrintedPage::textFont(family, kHeaderPoints);
    const QFont captionFont = PrintedPage::textFont(family, kCaptionPoints);
    const int headerHeight = QFontMetrics(headerFont, &device).lineSpacing() * 3 / 2;
    const Grid grid = gridFor(device, captionFont, headerHeight);
    const auto count = static_cast<int>(pictures.size());
    // Rounds up: 45 pictures at 20 a page give 64 / 20 = 3. No pictures still give one page with
    // its header.
    const int pages = std::max(1, (count + grid.perPage() - 1) / grid.perPage());
    for (int page = 0; page < pages; ++page) {
        // begin() has already opened the first page.
        if (page > 0)
            device.newPage();
        painter.setFont(headerFont);
        drawHeader(painter, grid.page, headerHeight, header);
        painter.setFont(captionFont);
        const int first = page * grid.perPage();
        for (int index = first; index < std::min(count, first + grid.perPage()); ++index)
            drawPicture(painter, grid, grid.cell(index - first), pictures[index], device);
    }
    painter.end();
    return pages;
}

}  // namespace morvalen
