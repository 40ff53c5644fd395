#pragma once

#include <QImage>
#include <QList>

namespace morvalen {

// The pixel formats of the raw bitmap record, by the code stored in it.
enum class RawPixelFormat : quint8 {
    ienull = 0,
    ie1g = 1,      // 1 bit, black and white, leftmost pixel in the high bit, 1 is white
    ie8p = 2,      // 8-bit index into the palette
    ie8g = 3,      // 8-bit grey
    ie16g = 4,     // 16-bit grey
    ie24RGB = 5,   // blue, green, red
    ie32f = 6,     // 32-bit float grey between the record's black and white values
    ieCMYK = 7,    // cyan, magenta, yellow, black; 0 is no ink
    ie48RGB = 8,   // red, green, blue, 16 bits each
    ieCIELab = 9,  // L (0..255 for 0..100), a and b as signed bytes
    ie32RGB = 10,  // blue, green, red and a byte that is not alpha
};

// What a raw bitmap record says about its rows.
struct RawBitmapLayout {
    int width = 0;
    int height = 0;
    RawPixelFormat format = RawPixelFormat::ienull;
    double blackValue = 0.0;  // the grey levels of ie32f
    double whiteValue = 1.0;
    int bitAlignment = 32;
    QList<QRgb> palette;  // ie8p only
};

int bitsPerPixel(RawPixelFormat format);
// Bytes of one stored row of the given bits per pixel; -1 when the record's alignment is unusable.
qint64 storedRowLength(const RawBitmapLayout& layout, int bitsPerPixel);
// The image format that holds a record's pixels without loss, or Format_Invalid for ienull and unknown codes.
QImage::Format imageFormatFor(RawPixelFormat format);
// True when a stored row is byte for byte the image's scanline, so rows can be inflated straight into it.
bool storedRowIsScanline(RawPixelFormat format);
// Converts one stored row into a scanline of an image of imageFormatFor(layout.format).
void decodeRow(const RawBitmapLayout& layout, const uchar* row, uchar* scanline);
// The colour table that ie1g and ie8p images carry.
QList<QRgb> colourTableFor(const RawBitmapLayout& layout);

}  // namespace morvalen
