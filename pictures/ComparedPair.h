#pragma once

#include <QFont>
#include <QImage>

#include "pictures/ComparedRecord.h"

// The saved picture of a before-and-after pair, read right to left: the first picture on the right and the
// second on its left, both at the height of the lower one (neither is enlarged), each with its date and,
// below that, its description under it, in the font's family at a size that grows with the pictures. White
// around and between them.
QImage drawComparedPair(const ComparedPair& records, const QImage& first, const QImage& second,
                        const QFont& font);
