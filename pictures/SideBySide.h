#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace morvalen {

// One picture of a before-and-after pair, with what is written under it.
struct ComparedPicture {
    QImage picture;
    QString DDate;
    QString description;
};

// The pair as one picture, read right to left: the first on the right, the second on its left, both at
// the height of the lower one (neither is enlarged), each with its date and, under that, its description,
// drawn right to left in the font's family, bold, sized to the pictures. White around and between them.
QImage sideBySide(const ComparedPicture& first, const ComparedPicture& second, const QFont& font);

}  // namespace morvalen
