#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace morvalen {

// One picture on a contact sheet: its stored preview's bytes (empty when it has none) and what is
// written under it.
struct SheetPicture {
    QByteArray preview;
    QString DDate;
    QString description;
};

// Whose pictures the sheet shows, and when it was printed; at the head of every page.
struct SheetHeader {
    QString customerName;
    QString today;
};

// The pictures in a grid, read right to left from the top, each preview fitted in its cell above its
// date and description, on as many pages of the device (set up, see PrintedPage.h, and not yet painted
// on) as they need; a picture without a preview keeps its empty cell. Returns the number of pages, or 0
// when the device cannot be painted on.
int printContactSheet(QPagedPaintDevice& device, const SheetHeader& header,
                      const QList<SheetPicture>& pictures, const QFont& family);

}  // namespace morvalen
