/*
 * Turns the stored rows of a raw bitmap record into QImage scanlines. The record's format code
 * drives each step: bitsPerPixel supplies the pixel size for storedRowLength, imageFormatFor names
 * the image to create, and decodeRow then fills one scanline per call. The functions share no
 * state, so rows may be decoded in any order. decodeRow sees no buffer lengths: its caller must
 * pass a complete stored row and a scanline of an image in the matching format.
 */
#include "pictures/RawBitmapRows.h"

#include <QRgba64>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace morvalen {

namespace {

// The widest alignment a record may ask for; wider ones are not a layout anyone writes.
constexpr int kMaxBitAlignment = 1024;

quint8 toByte(double level) {
    return quint8(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
}

// ie32f: the grey level of a float between the record's black and white values.
quint16 floatGrey(float value, double black, double white) {
    // Equal, reversed or NaN bounds all fail this test and give way to 0 and 1, so the division
    // below never has a zero divisor.
    if (!(white > black)) {
        black = 0.0;
        white = 1.0;
    }
    double level = (double(value) - black) / (white - black);
    // Clamping lets NaN through and rounding it has no defined result, so it becomes black here.
    if (std::isnan(level))
        return 0;
    // With black 0 and white 2, a value of 0.5 is level 0.25 and is stored as 16384.
    return quint16(std::lround(std::clamp(level, 0.0, 1.0) * 65535.0));
}

QRgb cmykToRgb(int c, int m, int y, int k) {
    // Ink and black each take away light: c = 55 and k = 155 leave 200 * 100 / 255 = 78 of red.
    return qRgb((255 - c) * (255 - k) / 255, (255 - m) * (255 - k) / 255, (255 - y) * (255 - k) / 255);
}

// CIE L*a*b* (D65) to sRGB.
QRgb labToRgb(quint8 storedL, qint8 a, qint8 b) {
    auto inverse = [](double t) {
        constexpr double delta = 6.0 / 29.0;
        // The cube and the straight line meet at delta, so dark shades show no step.
        return t > delta ? t * t * t : 3.0 * delta * delta * (t - 4.0 / 29.0);
    };
    auto gamma = [](double linear) {
        return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    };
    // A stored L of 255 gives fy = 1, which is white when a and b are 0; an L of 0 gives 4/29,
    // which inverse turns into 0.
    double fy = (storedL * 100.0 / 255.0 + 16.0) / 116.0;
    double x = 0.95047 * inverse(fy + a / 500.0);
    double y = inverse(fy);
    double z = 1.08883 * inverse(fy - b / 200.0);
    // Lab reaches colours that sRGB lacks; their levels fall outside 0 to 1 and toByte clamps
    // them.
    return qRgb(toByte(gamma(3.2406 * x - 1.5372 * y - 0.4986 * z)),
                toByte(gamma(-0.9689 * x + 1.8758 * y + 0.0415 * z)),
                toByte(gamma(0.0557 * x - 0.2040 * y + 1.0570 * z)));
}

}  // namespace

int bitsPerPixel(RawPixelFormat format) {
    switch (format) {
        case RawPixelFormat::ienull:
            return 0;
        case RawPixelFormat::ie1g:
            return 1;
        case RawPixelFormat::ie8p:
        case RawPixelFormat::ie8g:
            return 8;
        case RawPixelFormat::ie16g:
            return 16;
        case RawPixelFormat::ie24RGB:
        case RawPixelFormat::ieCIELab:
            return 24;
        case RawPixelFormat::ie32f:
        case RawPixelFormat::ieCMYK:
        case RawPixelFormat::ie32RGB:
            return 32;
        case RawPixelFormat::ie48RGB:
            return 48;
    }
    return 0;
}

qint64 storedRowLength(const RawBitmapLayout& layout, int bits) {
    qint64 alignment = layout.bitAlignment;
    // Only whole-byte alignments pass, so the division by 8 below leaves no remainder.
    if (alignment <= 0 || alignment % 8 != 0 || alignment > kMaxBitAlignment)
        return -1;
    // Widened before multiplying, since a large width times 48 bits would overflow an int.
    qint64 rowBits = qint64(layout.width) * bits;
    // Rounds up to the alignment: 10 pixels of 24 bits are 240 bits, which 32-bit alignment pads
    // to 256, or 32 bytes.
    return (rowBits + alignment - 1) / alignment * alignment / 8;
}

QImage::Format imageFormatFor(RawPixelFormat format) {
    switch (format) {
        case RawPixelFormat::ienull:
            return QImage::Format_Invalid;
        case RawPixelFormat::ie1g:
            return QImage::Format_Mono;
        case RawPixelFormat::ie8p:
            return QImage::Format_Indexed8;
        case RawPixelFormat::ie8g:
            return QImage::Format_Grayscale8;
        case RawPixelFormat::ie16g:
        case RawPixelFormat::ie32f:
            return QImage::Format_Grayscale16;
        case RawPixelFormat::ie24RGB:
            return QImage::Format_BGR888;
        case RawPixelFormat::ieCMYK:
        case RawPixelFormat::ieCIELab:
        case RawPixelFormat::ie32RGB:
            return QImage::Format_RGB32;
        case RawPixelFormat::ie48RGB:
            return QImage::Format_RGBX64;
    }
    return QImage::Format_Invalid;
}

bool storedRowIsScanline(RawPixelFormat format) {
    // These are the formats that decodeRow merely copies, so the two must change together. ie32RGB
    // stays out because its fourth byte is not the opaque alpha of Format_RGB32.
    return format == RawPixelFormat::ie1g || format == RawPixelFormat::ie8p ||
           format == RawPixelFormat::ie8g || format == RawPixelFormat::ie24RGB;
}

void decodeRow(const RawBitmapLayout& layout, const uchar* row, uchar* scanline) {
    const int width = layout.width;
    auto* words = reinterpret_cast<quint16*>(scanline);
    auto* pixels = reinterpret_cast<QRgb*>(scanline);
    switch (layout.format) {
        case RawPixelFormat::ienull:
            return;
        case RawPixelFormat::ie1g:
            // Rounds up to whole bytes, so 10 pixels take 2; the row's alignment padding is not
            // copied.
            std::memcpy(scanline, row, (width + 7) / 8);
            return;
        case RawPixelFormat::ie8p:
        case RawPixelFormat::ie8g:
            std::memcpy(scanline, row, width);
            return;
        case RawPixelFormat::ie24RGB:
            std::memcpy(scanline, row, qsizetype(width) * 3);
            return;
        case RawPixelFormat::ie16g:
            for (int x = 0; x < width; ++x)
                words[x] = qFromLittleEndian<quint16>(row + 2 * x);
            return;
        case RawPixelFormat::ie32f:
            for (int x = 0; x < width; ++x) {
                // The bits are read as a little-endian integer first, which works on any host byte
                // order and at any row address.
                float value = std::bit_cast<float>(qFromLittleEndian<quint32>(row + 4 * x));
                words[x] = floatGrey(value, layout.blackValue, layout.whiteValue);
            }
            return;
        case RawPixelFormat::ieCMYK:
            for (int x = 0; x < width; ++x, row += 4)
                pixels[x] = cmykToRgb(row[0], row[1], row[2], row[3]);
            return;
        case RawPixelFormat::ie48RGB:
            for (int x = 0; x < width; ++x, row += 6) {
                // Format_RGBX64 expects its unused fourth channel to be opaque, hence 0xFFFF.
                QRgba64 colour =
                    QRgba64::fromRgba64(qFromLittleEndian<quint16>(row), qFromLittleEndian<quint16>(row + 2),
                                        qFromLittleEndian<quint16>(row + 4), 0xFFFF);
                std::memcpy(scanline + 8 * x, &colour, sizeof colour);
            }
            return;
        case RawPixelFormat::ieCIELab:
            for (int x = 0; x < width; ++x, row += 3)
                pixels[x] = labToRgb(row[0], qint8(row[1]), qint8(row[2]));
            return;
        case RawPixelFormat::ie32RGB:
            // qRgb sets alpha to 255, and the stored fourth byte is dropped.
            for (int x = 0; x < width; ++x, row += 4)
                pixels[x] = qRgb(row[2], row[1], row[0]);
            return;
    }
}

QList<QRgb> colourTableFor(const RawBitmapLayout& layout) {
    if (layout.format == RawPixelFormat::ie1g)
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // A one-byte index reaches 256 entries at most, so longer palettes are cut.
    QList<QRgb> table = layout.palette.first(std::min<qsizetype>(layout.palette.size(), 256));
    table.resize(256, qRgb(0, 0, 0));  // indexes past the stored palette show black, never stray memory
    return table;
}

}  // namespace morvalen
