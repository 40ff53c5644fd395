#include "pictures/PictureBlob.h"

#include <QBuffer>
#include <QUuid>
#include <functional>
#include <string_view>

#include "compression/ParallelDeflate.h"
#include "pictures/LittleEndian.h"
#include "pictures/PictureDecoder.h"
#include "pictures/PictureLimits.h"
#include "pictures/RawBitmapRows.h"
#include "pictures/ZlibStreams.h"

namespace morvalen {

namespace {

constexpr QByteArrayView kLayersMagic = "IMAGEENLAYERS";
constexpr QByteArrayView kRawBitmapMagic = "TIEBITMAPRAW";
constexpr QByteArrayView kVectorObjectsMagic = "IEV";
constexpr qint32 kFormatVersion = 9030;
constexpr qint32 kRawPixelStorage = -1;  // a layer's pixels as a zlib stream of its raw bitmap record
// A layer's pixels as the bytes of the picture file it was filed from: "ORIG" in a hex dump.
constexpr qint32 kOriginalFileStorage = 0x4749524F;
constexpr quint8 kVectorObjectsVersion = 87;
constexpr int kRowAlignmentBits = 32;
constexpr std::u16string_view kLayerName = u"Layer";

// Fixed-size fields of a layer record between the displayed size and the user data: three flags,
// transparency, two opacities, position, client-area box, three flags.
constexpr int kLayerFieldsBeforeUserData = 3 + 4 + 16 + 8 + 16 + 3;
// Fixed-size fields between the layer name and the pixel flag: mask flags, rotation, flip and further
// settings, anti-alias, aspect ratio, tag, border, fill, soft shadow, inner glow, magnification,
// resample filter.
constexpr int kLayerFieldsAfterName = 3 + 24 + 1 + 4 + 1 + 4 + 1 + 1 + 8 + 4 + 8 + 9 + 24 + 24 + 24 + 2;
// Raw bitmap fields after the palette: size, format, full flag, palette use, black and white values,
// channel offsets and their switch, contrast, bit alignment.
constexpr int kRawFieldsAfterPalette = 8 + 2 + 4 + 16 + 16 + 1 + 8;
constexpr int kMaxPaletteEntries = 256;

// Deflate packs at most 1032 bytes into one, so a stream can never justify more output than this.
constexpr qint64 kMaxInflateRatio = 1032;

// Rows are converted and compressed this many at a time, so that writing needs little memory
// beyond the picture itself.
constexpr int kStripRows = 64;

bool withinPictureLimits(int width, int height) {
    return PictureLimits::canShow(QSize(width, height));
}

std::optional<PictureBlob::Storage> storageOfCode(qint32 code) {
    if (code == kRawPixelStorage)
        return PictureBlob::Storage::RawPixels;
    if (code == kOriginalFileStorage)
        return PictureBlob::Storage::OriginalFile;
    return std::nullopt;
}

// ---- writing ----

ParallelDeflate::Sink appendingTo(QByteArray& bytes) {
    return [&bytes](QByteArrayView data) { bytes.append(data); };
}

void writeLayersHeader(LittleEndianWriter& out, QSize size, qint32 storage) {
    out.bytes(kLayersMagic);
    out.i32(kFormatVersion);
    out.i32(storage);
    out.i32(1);  // one layer
    out.i32(size.width());
    out.i32(size.height());
    out.i32(0);  // empty description
    out.u8(1);   // layer 0 is stored
    out.u8(0);   // no thumbnail
}

// A GUID as Windows lays it out in memory.
void writeGuid(LittleEndianWriter& out, const QUuid& id) {
    out.i32(qint32(id.data1));
    out.u16(id.data2);
    out.u16(id.data3);
    out.bytes(QByteArrayView(reinterpret_cast<const char*>(id.data4), sizeof id.data4));
}

// A soft shadow or inner glow, switched off.
void writeEffectOff(LittleEndianWriter& out) {
    out.u8(0);     // off
    out.f64(3.0);  // radius
    out.i32(2);    // offset x
    out.i32(2);    // offset y
    out.i32(40);   // intensity
    out.zeros(3);  // colour: black
}

// The display fields of the layer are ours to choose. These are the values the older blobs hold: a
// picture layer named "Layer" at the origin, visible, unrotated, without border, effects,
// magnification or resampling.
void writeLayerDisplayFields(LittleEndianWriter& out, QSize size) {
    out.i32(size.width());  // displayed size: the picture's own
    out.i32(size.height());
    out.u8(1);     // visible
    out.u8(0);     // no box around it
    out.u8(1);     // selectable
    out.i32(0);    // transparency
    out.f64(1.0);  // opacity
    out.f64(1.0);  // fill opacity
    out.i32(0);    // position x
    out.i32(0);    // position y
    out.i32(0);    // client-area box: left, top, right, bottom
    out.i32(0);
    out.i32(size.width());
    out.i32(size.height());
    out.u8(0);   // not cropped
    out.u8(0);   // not locked
    out.u8(0);   // normal operation
    out.i32(0);  // no user data
    out.i32(qint32(kLayerName.size()));
    for (char16_t letter : kLayerName)
        out.u16(letter);
    out.u8(0);     // not a mask
    out.u8(0);     // mask not inverted
    out.u8(0);     // no outer drawing
    out.f64(0.0);  // rotation
    out.f64(0.0);  // rotation centre
    out.f64(0.0);
    out.u8(0);            // no flip
    out.i32(0);           // further setting
    out.u8(0);            // not selected
    out.i32(0);           // group index
    out.u8(0);            // further setting
    out.u8(1);            // anti-aliased
    out.f64(1.0);         // original aspect ratio
    out.i32(0);           // tag
    out.i32(0);           // border colour
    out.i32(0);           // border width: none
    out.i32(0);           // fill colour
    out.i32(0);           // second fill colour
    out.u8(0);            // no gradient
    writeEffectOff(out);  // soft shadow
    writeEffectOff(out);  // inner glow
    out.zeros(24);        // magnification: off
    out.u8(0);            // resample filter: none
    out.u8(0);            // not used
}

void writeRawBitmapHeader(ParallelDeflate& zlib, QSize size) {
    QByteArray header;
    LittleEndianWriter out(header);
    out.bytes(kRawBitmapMagic);
    out.i32(0);  // record version
    out.i32(0);  // no palette
    out.i32(size.width());
    out.i32(size.height());
    out.u8(quint8(RawPixelFormat::ie24RGB));
    out.u8(1);     // full flag, as the older blobs hold it
    out.i32(0);    // palette entries in use
    out.f64(0.0);  // black and white values: for float grey only
    out.f64(0.0);
    out.zeros(16);  // channel offsets
    out.u8(0);      // not enabled
    out.i32(0);     // contrast
    out.i32(kRowAlignmentBits);
    zlib.write(header);
}

// Rows [top, top + count) of a picture as an image sharing the picture's memory.
QImage stripOf(const QImage& picture, int top, int count) {
    QImage strip(picture.constScanLine(top), picture.width(), count, picture.bytesPerLine(),
                 picture.format());
    strip.setColorTable(picture.colorTable());
    return strip;
}

bool hasTransparency(const QImage& picture) {
    if (!picture.hasAlphaChannel())
        return false;
    for (int top = 0; top < picture.height(); top += kStripRows) {
        QImage strip = stripOf(picture, top, std::min(kStripRows, picture.height() - top))
                           .convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < strip.height(); ++y) {
            auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            for (int x = 0; x < strip.width(); ++x)
                if (qAlpha(pixels[x]) != 255)
                    return true;
        }
    }
    return false;
}

void writeByte(ParallelDeflate& zlib, char value) {
    zlib.write(QByteArrayView(&value, 1));
}

// Writes the first `count` scanlines, each as its first `used` bytes and zeros up to the stored row
// length, so that padding never carries stray memory into the blob.
void writeRows(ParallelDeflate& zlib, const QImage& rows, int count, qsizetype used, qsizetype rowLength) {
    static const char zeros[4] = {};
    for (int y = 0; y < count; ++y) {
        zlib.write(QByteArrayView(rows.constScanLine(y), used));
        zlib.write(QByteArrayView(zeros, rowLength - used));
    }
}

// 32-bit aligned rows of the given bytes a pixel.
qsizetype alignedRowLength(int width, int bytesPerPixel) {
    return (qsizetype(width) * bytesPerPixel + 3) / 4 * 4;
}

void writeOpaqueRows(ParallelDeflate& zlib, const QImage& picture) {
    const qsizetype used = qsizetype(picture.width()) * 3;
    for (int top = 0; top < picture.height(); top += kStripRows) {
        QImage strip = stripOf(picture, top, std::min(kStripRows, picture.height() - top))
                           .convertToFormat(QImage::Format_BGR888);
        writeRows(zlib, strip, strip.height(), used, alignedRowLength(picture.width(), 3));
    }
}

// Splits each strip into blue-green-red rows and alpha rows by hand: converting through Qt would
// premultiply and lose the colour of translucent pixels.
void writeTransparentRows(ParallelDeflate& zlib, const QImage& picture) {
    const int width = picture.width();
    QImage colour(width, kStripRows, QImage::Format_BGR888);
    QImage alpha(width, picture.height(), QImage::Format_Alpha8);
    for (int top = 0; top < picture.height(); top += kStripRows) {
        int count = std::min(kStripRows, picture.height() - top);
        QImage strip = stripOf(picture, top, count).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < count; ++y) {
            auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            uchar* bgr = colour.scanLine(y);
            uchar* opacity = alpha.scanLine(top + y);
            for (int x = 0; x < width; ++x) {
                bgr[3 * x] = uchar(qBlue(pixels[x]));
                bgr[3 * x + 1] = uchar(qGreen(pixels[x]));
                bgr[3 * x + 2] = uchar(qRed(pixels[x]));
                opacity[x] = uchar(qAlpha(pixels[x]));
            }
        }
        writeRows(zlib, colour, count, qsizetype(width) * 3, alignedRowLength(width, 3));
    }
    writeByte(zlib, 1);  // an alpha channel follows
    writeRows(zlib, alpha, alpha.height(), width, alignedRowLength(width, 1));
    writeByte(zlib, 1);  // its full flag, as the older blobs hold it
}

void writeRawBitmap(ParallelDeflate& zlib, const QImage& picture) {
    writeRawBitmapHeader(zlib, picture.size());
    if (hasTransparency(picture)) {
        writeTransparentRows(zlib, picture);
    } else {
        writeOpaqueRows(zlib, picture);
        writeByte(zlib, 0);  // no alpha channel
    }
}

// Writes a layer record up to its pixels' length, which the caller patches at the returned position
// once the pixels are written.
qsizetype writeLayerRecordStart(LittleEndianWriter& out, QSize size, qint32 storage) {
    out.i32(0);  // the record's length, known at the end
    out.i32(kFormatVersion);
    out.i32(0);  // a picture layer
    writeGuid(out, QUuid::createUuid());
    writeLayerDisplayFields(out, size);
    // Pixels follow for every picture, one pixel wide included: leaving them out loses the picture.
    out.u8(1);
    out.i32(storage);
    const qsizetype lengthAt = out.position();
    out.i32(0);
    return lengthAt;
}

void writeRawLayerRecord(QByteArray& blob, const QImage& picture, int compressionThreads) {
    LittleEndianWriter out(blob);
    const qsizetype start = out.position();
    const qsizetype lengthAt = writeLayerRecordStart(out, picture.size(), kRawPixelStorage);
    ParallelDeflate zlib(Z_DEFAULT_COMPRESSION, appendingTo(blob), compressionThreads);
    writeRawBitmap(zlib, picture);
    zlib.finish();
    out.patchI32(lengthAt, qint32(blob.size() - lengthAt - 4));
    out.patchI32(start, qint32(blob.size() - start));
}

void writeOriginalLayerRecord(QByteArray& blob, QByteArrayView file, QSize displayedSize) {
    LittleEndianWriter out(blob);
    const qsizetype start = out.position();
    const qsizetype lengthAt = writeLayerRecordStart(out, displayedSize, kOriginalFileStorage);
    out.bytes(file);
    out.patchI32(lengthAt, qint32(file.size()));
    out.patchI32(start, qint32(blob.size() - start));
}

void writeVectorObjects(QByteArray& blob) {
    QByteArray objectCount;
    LittleEndianWriter(objectCount).i32(0);  // no objects
    QByteArray objects;
    ParallelDeflate zlib(Z_DEFAULT_COMPRESSION, appendingTo(objects));
    zlib.write(objectCount);
    zlib.finish();

    LittleEndianWriter out(blob);
    out.bytes(kVectorObjectsMagic);
    out.u8(kVectorObjectsVersion);
    out.i32(qint32(3 + 1 + 4 + 8 + 4 + objects.size()));  // this stream's length
    out.f64(1.0);                                         // measurement scale
    out.i32(0);                                           // no object bitmaps
    out.bytes(objects);
}

// ---- reading ----

struct LayerPixels {
    bool follow = false;
    QSize displayedSize;
    qint32 storage = 0;
    QByteArrayView bytes;  // a zlib stream of the raw bitmap, or the picture file
};

// Checks the layers stream's header and leaves the reader at the first layer record; returns the
// pixel storage it names.
std::optional<qint32> readLayersHeader(LittleEndianReader& in) {
    bool magic = in.bytes(kLayersMagic.size()) == kLayersMagic;
    qint32 version = in.i32();
    qint32 storage = in.i32();
    qint32 layers = in.i32();
    in.skip(8);                     // size of the largest layer; the layer record holds its own
    in.skip(qint64(in.i32()) * 2);  // description
    quint8 layerStored = in.u8();
    quint8 thumbnail = in.u8();
    if (!in.ok() || !magic || version != kFormatVersion || !storageOfCode(storage) || layers != 1 ||
        layerStored != 1 || thumbnail != 0)
        return std::nullopt;
    return storage;
}

// Reads a layer record up to its pixels; display fields are skipped.
std::optional<LayerPixels> readLayerRecord(LittleEndianReader& in) {
    qint32 version = in.i32();
    qint32 kind = in.i32();
    in.skip(16);  // identifier
    LayerPixels layer;
    layer.displayedSize.setWidth(in.i32());
    layer.displayedSize.setHeight(in.i32());
    in.skip(kLayerFieldsBeforeUserData);
    in.skip(in.i32());              // user data
    in.skip(qint64(in.i32()) * 2);  // name
    in.skip(kLayerFieldsAfterName);
    quint8 pixelsFollow = in.u8();
    layer.storage = in.i32();
    if (pixelsFollow == 1)
        layer.bytes = in.bytes(in.i32());
    if (!in.ok() || version != kFormatVersion || kind != 0 || !storageOfCode(layer.storage) ||
        pixelsFollow > 1)
        return std::nullopt;
    layer.follow = pixelsFollow == 1;
    return layer;
}

bool isVectorObjectsStream(QByteArrayView stream) {
    LittleEndianReader in(stream);
    bool magic = in.bytes(kVectorObjectsMagic.size()) == kVectorObjectsMagic;
    in.u8();  // version
    qint32 length = in.i32();
    return in.ok() && magic && length == stream.size();
}

std::optional<RawBitmapLayout> readRawBitmapHeader(ZlibReader& zlib) {
    char start[12 + 4 + 4];
    if (!zlib.read(start, sizeof start))
        return std::nullopt;
    LittleEndianReader head(QByteArrayView(start, sizeof start));
    bool magic = head.bytes(kRawBitmapMagic.size()) == kRawBitmapMagic;
    qint32 version = head.i32();
    qint32 paletteEntries = head.i32();
    if (!magic || version != 0 || paletteEntries < 0 || paletteEntries > kMaxPaletteEntries)
        return std::nullopt;

    QByteArray rest(3 * paletteEntries + kRawFieldsAfterPalette, Qt::Uninitialized);
    if (!zlib.read(rest.data(), rest.size()))
        return std::nullopt;
    LittleEndianReader in(rest);
    RawBitmapLayout layout;
    for (int i = 0; i < paletteEntries; ++i) {
        quint8 blue = in.u8();
        quint8 green = in.u8();
        layout.palette.append(qRgb(in.u8(), green, blue));
    }
    layout.width = in.i32();
    layout.height = in.i32();
    quint8 format = in.u8();
    in.u8();   // full flag
    in.i32();  // palette entries in use
    layout.blackValue = in.f64();
    layout.whiteValue = in.f64();
    in.skip(16 + 1);  // channel offsets and their switch
    in.i32();         // contrast
    layout.bitAlignment = in.i32();
    if (format > quint8(RawPixelFormat::ie32RGB))
        return std::nullopt;
    layout.format = RawPixelFormat(format);
    return layout;
}

// Checks a record's sizes before anything is allocated for it: the rows must be a size the
// compressed bytes can hold.
bool isPlausible(const RawBitmapLayout& layout, qint64 inflateLimit) {
    if (imageFormatFor(layout.format) == QImage::Format_Invalid ||
        !withinPictureLimits(layout.width, layout.height))
        return false;
    qint64 rowLength = storedRowLength(layout, bitsPerPixel(layout.format));
    return rowLength > 0 && layout.height * rowLength + 1 <= inflateLimit;
}

std::optional<QImage> readRows(ZlibReader& zlib, const RawBitmapLayout& layout) {
    QImage image(layout.width, layout.height, imageFormatFor(layout.format));
    if (image.isNull())
        return std::nullopt;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8)
        image.setColorTable(colourTableFor(layout));
    const qint64 rowLength = storedRowLength(layout, bitsPerPixel(layout.format));
    if (storedRowIsScanline(layout.format) && rowLength == image.bytesPerLine()) {
        if (!zlib.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()))
            return std::nullopt;
        return image;
    }
    QByteArray row(rowLength, Qt::Uninitialized);
    for (int y = 0; y < layout.height; ++y) {
        if (!zlib.read(row.data(), rowLength))
            return std::nullopt;
        decodeRow(layout, reinterpret_cast<const uchar*>(row.constData()), image.scanLine(y));
    }
    return image;
}

// Reads the alpha flag and, when an alpha channel follows, sets the image's opacity from it.
bool readAlpha(ZlibReader& zlib, const RawBitmapLayout& layout, qint64 inflateLimit, QImage& image) {
    char present = 0;
    if (!zlib.read(&present, 1) || (present != 0 && present != 1))
        return false;
    if (present == 0)
        return true;
    const qint64 rowLength = storedRowLength(layout, bitsPerPixel(layout.format));
    const qint64 alphaRowLength = storedRowLength(layout, 8);
    if (layout.height * (rowLength + alphaRowLength) + 2 > inflateLimit)
        return false;
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    QByteArray row(alphaRowLength, Qt::Uninitialized);
    for (int y = 0; y < layout.height; ++y) {
        if (!zlib.read(row.data(), alphaRowLength))
            return false;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x)
            pixels[x] = (pixels[x] & 0x00FFFFFF) | (QRgb(quint8(row[x])) << 24);
    }
    char full = 0;
    return zlib.read(&full, 1);
}

std::optional<QImage> readRawBitmap(QByteArrayView compressed) {
    const qint64 inflateLimit = compressed.size() * kMaxInflateRatio;
    ZlibReader zlib(compressed);
    std::optional<RawBitmapLayout> layout = readRawBitmapHeader(zlib);
    if (!layout || !isPlausible(*layout, inflateLimit))
        return std::nullopt;
    std::optional<QImage> image = readRows(zlib, *layout);
    if (!image || !readAlpha(zlib, *layout, inflateLimit, *image) || !zlib.atEnd())
        return std::nullopt;
    return image;
}

// A layer not wider than 1 pixel may be stored without pixels; it shows blank (white).
std::optional<QImage> blankPicture(QSize size) {
    if (size.width() != 1 || !withinPictureLimits(size.width(), size.height()))
        return std::nullopt;
    QImage image(size, QImage::Format_BGR888);
    image.fill(Qt::white);
    return image;
}

// The blob's one layer, once its header, record and vector objects agree; the layers header and the
// layer record name the same pixel storage.
std::optional<LayerPixels> readLayer(QByteArrayView blob) {
    LittleEndianReader in(blob);
    const qint32 vectorObjectsAt = in.i32();
    const std::optional<qint32> storage = readLayersHeader(in);
    if (!storage)
        return std::nullopt;
    const qsizetype recordStart = in.position();
    const qint32 recordLength = in.i32();
    if (!in.ok() || recordLength < 4 || recordLength > blob.size() - recordStart ||
        recordStart + recordLength != vectorObjectsAt || !isVectorObjectsStream(blob.sliced(vectorObjectsAt)))
        return std::nullopt;
    LittleEndianReader record(blob.sliced(recordStart + 4, recordLength - 4));
    std::optional<LayerPixels> layer = readLayerRecord(record);
    if (!layer || layer->storage != *storage || (layer->storage == kOriginalFileStorage && !layer->follow))
        return std::nullopt;
    return layer;
}

void writeBlob(QByteArray& blob, QSize size, qint32 storage, const std::function<void()>& writeLayer) {
    LittleEndianWriter out(blob);
    out.i32(0);  // where the vector objects start, known once the layer is written
    writeLayersHeader(out, size, storage);
    writeLayer();
    out.patchI32(0, qint32(blob.size()));
    writeVectorObjects(blob);
}

}  // namespace

namespace PictureBlob {

bool canHold(QSize size) {
    return withinPictureLimits(size.width(), size.height());
}

QByteArray write(const QImage& picture) {
    return write(picture, ParallelDeflate::everyCore());
}

QByteArray write(const QImage& picture, int compressionThreads) {
    if (picture.isNull() || !canHold(picture.size()))
        return {};
    QByteArray blob;
    writeBlob(blob, picture.size(), kRawPixelStorage,
              [&] { writeRawLayerRecord(blob, picture, compressionThreads); });
    return blob;
}

bool write(const QImage& picture, QIODevice& device) {
    QByteArray blob = write(picture);
    return !blob.isEmpty() && device.write(blob) == blob.size();
}

QByteArray writeOriginal(QByteArrayView file, QSize displayedSize) {
    if (file.isEmpty() || file.size() > kMaxOriginalFileBytes || !canHold(displayedSize))
        return {};
    QByteArray blob;
    blob.reserve(file.size() + 512);
    writeBlob(blob, displayedSize, kOriginalFileStorage,
              [&] { writeOriginalLayerRecord(blob, file, displayedSize); });
    return blob;
}

std::optional<Storage> storageOf(QByteArrayView blob) {
    const std::optional<LayerPixels> layer = readLayer(blob);
    if (!layer)
        return std::nullopt;
    return storageOfCode(layer->storage);
}

std::optional<QByteArrayView> originalFileOf(QByteArrayView blob) {
    const std::optional<LayerPixels> layer = readLayer(blob);
    if (!layer || layer->storage != kOriginalFileStorage)
        return std::nullopt;
    return layer->bytes;
}

std::optional<QImage> read(QByteArrayView blob) {
    const std::optional<LayerPixels> layer = readLayer(blob);
    if (!layer)
        return std::nullopt;
    if (layer->storage == kOriginalFileStorage)
        return PictureDecoder::decode(layer->bytes);
    if (!layer->follow)
        return blankPicture(layer->displayedSize);
    return readRawBitmap(layer->bytes);
}

std::optional<QImage> read(QIODevice& device) {
    // A blob already in memory is read where it lies: copying a large one costs about as much as decoding it.
    if (auto* buffer = qobject_cast<QBuffer*>(&device); buffer && buffer->isReadable()) {
        const QByteArrayView rest = QByteArrayView(buffer->data()).sliced(buffer->pos());
        buffer->seek(buffer->size());
        return read(rest);
    }
    return read(device.readAll());
}

}  // namespace PictureBlob

}  // namespace morvalen
