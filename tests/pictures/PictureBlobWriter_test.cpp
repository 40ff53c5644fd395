#include <gtest/gtest.h>
#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include "HandBuiltBlob.h"
#include "pictures/PictureBlob.h"

using namespace morvalen;

using namespace handbuilt;

namespace {

// A picture whose every pixel differs, with an odd width so that rows carry padding.
QImage gradient(int width, int height, QImage::Format format) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgba(x * 37 % 256, y * 11 % 256, (x + y) * 5 % 256, 255));
    return picture.convertToFormat(format);
}

// The writer names its layer "Layer", which moves what follows the name by 10 bytes.
constexpr int kNameBytes = 2 * 5;
constexpr int kWrittenPixelFlagAt = kPixelFlagAt + kNameBytes;
constexpr int kWrittenPixelStreamLengthAt = kPixelStreamLengthAt + kNameBytes;
constexpr int kWrittenPixelStreamAt = kPixelStreamAt + kNameBytes;

QByteArray at(const QByteArray& data, qsizetype position, qsizetype count) {
    return data.mid(position, count);
}

// A gradient with grain, so that it compresses as a photo does; translucent when asked.
QImage grainyPicture(QSize size, bool transparent) {
    QRandomGenerator random(1400);
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(12));
            pixels[x] = qRgba((x / 7 + grain) % 256, (y / 5 + grain) % 256, (x + y) / 11 % 256,
                              transparent ? (x + 3 * y) % 256 : 255);
        }
    }
    return transparent ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

QByteArray pixelStream(const QByteArray& blob) {
    return blob.mid(kWrittenPixelStreamAt, i32At(blob, kWrittenPixelStreamLengthAt));
}

// The picture a blob holds, in the given format; null when the blob does not read.
QImage readAs(const QByteArray& blob, QImage::Format format) {
    std::optional<QImage> back = PictureBlob::read(blob);
    return back ? back->convertToFormat(format) : QImage();
}

// What Python's zlib makes of a stream: a reader independent of ours.
QByteArray pythonInflate(const QByteArray& stream) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zlib; "
                                 "sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))")});
    python.write(stream);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

}  // namespace

TEST(PictureBlobWriter, WritesTheStoredLayout) {
    const QImage picture = gradient(5, 3, QImage::Format_RGB32);
    const QByteArray blob = PictureBlob::write(picture);

    // Part A and the layers stream's header.
    const qint32 vectorObjectsAt = i32At(blob, 0);
    EXPECT_EQ(at(blob, 4, 13), "IMAGEENLAYERS");
    EXPECT_EQ(i32At(blob, 17), 9030);
    EXPECT_EQ(i32At(blob, 21), -1);
    EXPECT_EQ(i32At(blob, 25), 1);
    EXPECT_EQ(i32At(blob, 29), 5);
    EXPECT_EQ(i32At(blob, 33), 3);
    EXPECT_EQ(i32At(blob, 37), 0);
    EXPECT_EQ(at(blob, 41, 2), QByteArray("\1\0", 2));

    // The layer record, its length written last and ending where part C starts.
    const qint32 recordLength = i32At(blob, kLayerRecordAt);
    EXPECT_EQ(kLayerRecordAt + recordLength, vectorObjectsAt);
    EXPECT_EQ(i32At(blob, kLayerRecordAt + 4), 9030);
    EXPECT_EQ(i32At(blob, kLayerRecordAt + 8), 0);
    EXPECT_EQ(i32At(blob, kLayerRecordAt + 28), 5);
    EXPECT_EQ(i32At(blob, kLayerRecordAt + 32), 3);
    EXPECT_EQ(i32At(blob, kLayerRecordAt + 86), 0) << "user data";
    EXPECT_EQ(i32At(blob, kLayerRecordAt + 90), 5) << "name";
    EXPECT_EQ(at(blob, kLayerRecordAt + 94, kNameBytes), QByteArray("L\0a\0y\0e\0r\0", kNameBytes));
    EXPECT_EQ(blob[kWrittenPixelFlagAt], 1);
    EXPECT_EQ(i32At(blob, kWrittenPixelFlagAt + 1), -1);
    const qint32 pixelStreamLength = i32At(blob, kWrittenPixelStreamLengthAt);
    EXPECT_EQ(kWrittenPixelStreamAt + pixelStreamLength, vectorObjectsAt);
    EXPECT_EQ(at(blob, kWrittenPixelStreamAt, 2), "\x78\x9C") << "zlib, window bits 15, default level";

    // The raw bitmap record inside.
    const qsizetype rowLength = 16;  // 5 pixels of 3 bytes, padded to 32 bits
    const QByteArray raw = zlibInflate(at(blob, kWrittenPixelStreamAt, pixelStreamLength), 1000);
    ASSERT_EQ(raw.size(), kRawRecordHeaderSize + 3 * rowLength + 1);
    EXPECT_EQ(at(raw, 0, 12), "TIEBITMAPRAW");
    EXPECT_EQ(i32At(raw, 12), 0);
    EXPECT_EQ(i32At(raw, 16), 0) << "palette entries";
    EXPECT_EQ(i32At(raw, 20), 5);
    EXPECT_EQ(i32At(raw, 24), 3);
    EXPECT_EQ(raw[28], 5) << "ie24RGB";
    EXPECT_EQ(i32At(raw, kRawRecordHeaderSize - 4), 32) << "bit alignment";
    const qsizetype secondRow = kRawRecordHeaderSize + rowLength;
    const QRgb pixel = picture.pixel(1, 1);
    const char bgr[] = {char(qBlue(pixel)), char(qGreen(pixel)), char(qRed(pixel))};
    EXPECT_EQ(at(raw, secondRow + 3, 3), QByteArray(bgr, 3));
    EXPECT_EQ(at(raw, secondRow + 15, 1), QByteArray(1, '\0')) << "padding";
    EXPECT_EQ(raw.back(), 0) << "no alpha channel";

    // Part C: the vector-objects stream, to the end of the blob.
    EXPECT_EQ(at(blob, vectorObjectsAt, 3), "IEV");
    EXPECT_EQ(blob[vectorObjectsAt + 3], 87);
    EXPECT_EQ(i32At(blob, vectorObjectsAt + 4), blob.size() - vectorObjectsAt);
    EXPECT_EQ(at(blob, vectorObjectsAt + 8, 8), QByteArray("\0\0\0\0\0\0\xF0\x3F", 8)) << "scale 1.0";
    EXPECT_EQ(i32At(blob, vectorObjectsAt + 16), 0);
    EXPECT_EQ(at(blob, vectorObjectsAt + 20, 2), "\x78\x9C");
    EXPECT_EQ(zlibInflate(blob.sliced(vectorObjectsAt + 20), 100), QByteArray(4, '\0'));
}

TEST(PictureBlobWriter, WritesAnAlphaChannelOnlyForTransparentPictures) {
    QImage opaque = gradient(3, 2, QImage::Format_ARGB32);
    QByteArray raw = zlibInflate(PictureBlob::write(opaque).sliced(kWrittenPixelStreamAt), 1000);
    EXPECT_EQ(raw.size(), kRawRecordHeaderSize + 2 * 12 + 1);
    EXPECT_EQ(raw.back(), 0);

    QImage transparent = opaque;
    transparent.setPixel(2, 1, qRgba(1, 2, 3, 77));
    raw = zlibInflate(PictureBlob::write(transparent).sliced(kWrittenPixelStreamAt), 1000);
    ASSERT_EQ(raw.size(), kRawRecordHeaderSize + 2 * 12 + 1 + 2 * 4 + 1);
    EXPECT_EQ(raw[kRawRecordHeaderSize + 2 * 12], 1) << "alpha follows";
    EXPECT_EQ(at(raw, kRawRecordHeaderSize + 2 * 12 + 1 + 4, 4), QByteArray("\xFF\xFF\x4D\0", 4));
    EXPECT_EQ(at(raw, kRawRecordHeaderSize + 12 + 6, 3), QByteArray("\3\2\1", 3)) << "colour kept";
}

TEST(PictureBlobWriter, RoundTripsEveryPictureFormat) {
    const QImage::Format formats[] = {
        QImage::Format_Mono,   QImage::Format_Indexed8,    QImage::Format_Grayscale8,
        QImage::Format_RGB32,  QImage::Format_ARGB32,      QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB888, QImage::Format_BGR888,      QImage::Format_RGB16,
        QImage::Format_RGBA64, QImage::Format_Grayscale16,
    };
    // Odd widths pad rows; 150 rows cross the writer's strips; one pixel wide keeps its pixels.
    const QSize sizes[] = {{5, 3}, {7, 150}, {1, 4}, {1, 1}};
    for (QImage::Format format : formats) {
        for (QSize size : sizes) {
            QImage picture = gradient(size.width(), size.height(), format);
            QImage expected = picture.convertToFormat(QImage::Format_RGB32);
            std::optional<QImage> back = PictureBlob::read(PictureBlob::write(picture));
            ASSERT_TRUE(back.has_value()) << format << " " << size.width() << "x" << size.height();
            EXPECT_EQ(back->convertToFormat(QImage::Format_RGB32), expected)
                << format << " " << size.width() << "x" << size.height();
        }
    }
}

TEST(PictureBlobWriter, RoundTripsTransparency) {
    for (QImage::Format format :
         {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA64}) {
        QImage picture(9, 70, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(200, x * 20, y * 3, (x * 31 + y) % 256));
        picture = picture.convertToFormat(format);
        std::optional<QImage> back = PictureBlob::read(PictureBlob::write(picture));
        ASSERT_TRUE(back.has_value()) << format;
        EXPECT_EQ(back->format(), QImage::Format_ARGB32);
        EXPECT_EQ(*back, picture.convertToFormat(QImage::Format_ARGB32)) << format;
    }
}

TEST(PictureBlobWriter, WritesToADeviceAndRefusesNullPictures) {
    QByteArray stored;
    QBuffer device(&stored);
    device.open(QIODevice::WriteOnly);
    EXPECT_FALSE(PictureBlob::write(QImage(), device));
    EXPECT_TRUE(stored.isEmpty());
    const QImage picture = gradient(4, 4, QImage::Format_RGB32);
    ASSERT_TRUE(PictureBlob::write(picture, device));
    EXPECT_EQ(PictureBlob::read(stored)->convertToFormat(QImage::Format_RGB32), picture);
}

// Photo-sized pictures span several of the compressor's chunks; the small one lies within one.
TEST(PictureBlobWriter, PixelsCompressedOnSeveralThreadsInflateToTheSingleThreadedRows) {
    const std::pair<QSize, bool> cases[] = {{{801, 500}, false}, {{400, 400}, true}, {{40, 30}, false}};
    for (const auto& [size, transparent] : cases) {
        const QImage picture = grainyPicture(size, transparent);
        const QByteArray singleThreaded = PictureBlob::write(picture, 1);
        const QByteArray parallel = PictureBlob::write(picture, 4);
        const QByteArray rows = pythonInflate(pixelStream(singleThreaded));
        const qsizetype alphaRows = transparent ? size.height() * ((size.width() + 3) / 4 * 4) + 1 : 0;
        ASSERT_EQ(rows.size(),
                  kRawRecordHeaderSize + size.height() * ((size.width() * 3 + 3) / 4 * 4) + 1 + alphaRows)
            << size.width();
        EXPECT_EQ(pythonInflate(pixelStream(parallel)), rows) << size.width();
        EXPECT_EQ(readAs(parallel, picture.format()), picture) << size.width();
        // The same rows as one plain zlib stream, the way older blobs hold them, read as the same picture.
        EXPECT_EQ(readAs(blobAround(zlibCompress(rows), size), picture.format()), picture) << size.width();
    }
}
