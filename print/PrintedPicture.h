#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QPagedPaintDevice;

namespace morvalen {

// What is printed under a picture.
struct PictureCaption {
    QString customerName;
    QString DDate;
    QString description;
};

// The picture on one page of the device (set up, see PrintedPage.h, and not yet painted on), as large
// as the page takes above its caption, which names the customer, the date and the description, right to
// left, in the font's family. Returns false when the device cannot be painted on.
bool printPicture(QPagedPaintDevice& device, const QImage& picture, const PictureCaption& caption,
                  const QFont& family);

}  // namespace morvalen
