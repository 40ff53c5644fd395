#pragma once

// Builds picture blobs field by field from the stored layout, independently of the writer, so that
// the reader is tested against the layout itself and not against our own writer.

#include <zlib.h>
#include <QByteArray>
#include <QSize>
#include <QtEndian>
#include <bit>

namespace handbuilt {

// Where things lie in a blob with an empty description, user data and layer name.
constexpr int kLayerRecordAt = 4 + 13 + 4 * 5 + 4 + 2;
constexpr int kPixelFlagAt = kLayerRecordAt + 236;
constexpr int kPixelStreamLengthAt = kPixelFlagAt + 1 + 4;
constexpr int kPixelStreamAt = kPixelStreamLengthAt + 4;
constexpr int kRawRecordHeaderSize = 12 + 4 + 4 + 55;  // without palette

inline void putI32(QByteArray& out, qint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    out.append(raw, 4);
}

inline void putF64(QByteArray& out, double value) {
    char raw[8];
    qToLittleEndian(std::bit_cast<quint64>(value), raw);
    out.append(raw, 8);
}

inline qint32 i32At(const QByteArray& data, qsizetype at) {
    return qFromLittleEndian<qint32>(data.constData() + at);
}

inline void setI32At(QByteArray& data, qsizetype at, qint32 value) {
    qToLittleEndian(value, data.data() + at);
}

inline QByteArray zlibCompress(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(qsizetype(size));
    return out;
}

// Inflates a whole zlib stream; empty when it is not one.
inline QByteArray zlibInflate(const QByteArray& data, qsizetype expectedSize) {
    QByteArray out(expectedSize + 1, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

// The fields of a raw bitmap record.
struct RawRecord {
    quint8 format = 5;
    qint32 width = 0;
    qint32 height = 0;
    qint32 bitAlignment = 32;
    QByteArray palette;  // 3 bytes an entry: blue, green, red
    double blackValue = 0.0;
    double whiteValue = 1.0;
    QByteArray rows;   // height rows of the stored row length
    QByteArray alpha;  // empty: no alpha channel; else height rows and then the full flag byte
};

inline QByteArray rawRecordBytes(const RawRecord& record) {
    QByteArray out("TIEBITMAPRAW");
    putI32(out, 0);
    putI32(out, qint32(record.palette.size() / 3));
    out.append(record.palette);
    putI32(out, record.width);
    putI32(out, record.height);
    out.append(char(record.format));
    out.append('\0');  // full flag
    putI32(out, qint32(record.palette.size() / 3));
    putF64(out, record.blackValue);
    putF64(out, record.whiteValue);
    out.append(16 + 1, '\0');  // channel offsets, not enabled
    putI32(out, 0);            // contrast
    putI32(out, record.bitAlignment);
    out.append(record.rows);
    out.append(record.alpha.isEmpty() ? '\0' : '\1');
    out.append(record.alpha);
    return out;
}

// A whole blob around a layer's compressed pixels (or none, when pixelsFollow is false).
inline QByteArray blobAround(const QByteArray& compressedPixels, QSize displayed, bool pixelsFollow = true) {
    QByteArray blob;
    putI32(blob, 0);  // part C offset, set below
    blob.append("IMAGEENLAYERS");
    putI32(blob, 9030);
    putI32(blob, -1);
    putI32(blob, 1);
    putI32(blob, displayed.width());
    putI32(blob, displayed.height());
    putI32(blob, 0);
    blob.append('\1');
    blob.append('\0');

    QByteArray layer;
    putI32(layer, 0);  // length, set below
    putI32(layer, 9030);
    putI32(layer, 0);
    layer.append(16, '\x5A');  // identifier
    putI32(layer, displayed.width());
    putI32(layer, displayed.height());
    layer.append(3 + 4 + 16 + 8 + 16 + 3, '\0');
    putI32(layer, 0);  // user data
    putI32(layer, 0);  // name
    layer.append(142, '\0');
    layer.append(pixelsFollow ? '\1' : '\0');
    putI32(layer, -1);
    if (pixelsFollow) {
        putI32(layer, qint32(compressedPixels.size()));
        layer.append(compressedPixels);
    }
    setI32At(layer, 0, qint32(layer.size()));
    blob.append(layer);

    setI32At(blob, 0, qint32(blob.size()));
    QByteArray objects = zlibCompress(QByteArray(4, '\0'));
    blob.append("IEV");
    blob.append(char(87));
    putI32(blob, qint32(3 + 1 + 4 + 8 + 4 + objects.size()));
    putF64(blob, 1.0);
    putI32(blob, 0);
    blob.append(objects);
    return blob;
}

inline QByteArray blobOf(const RawRecord& record) {
    return blobAround(zlibCompress(rawRecordBytes(record)), QSize(record.width, record.height));
}

}  // namespace handbuilt
