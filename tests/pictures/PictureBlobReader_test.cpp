#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include "HandBuiltBlob.h"
#include "pictures/PictureBlob.h"

using namespace morvalen;

using handbuilt::blobOf;
using handbuilt::RawRecord;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

struct FormatCase {
    const char* name;
    RawRecord record;
    QImage::Format expectedFormat;
    // Expected 16-bit-per-channel colours, row by row, left to right.
    std::vector<QRgba64> expected;
};

QRgba64 rgb8(int r, int g, int b, int a = 255) {
    return QRgba64::fromRgba(quint8(r), quint8(g), quint8(b), quint8(a));
}

QRgba64 grey16(quint16 level) {
    return QRgba64::fromRgba64(level, level, level, 0xFFFF);
}

RawRecord record(quint8 format, int width, int height, QByteArray rows, int alignment = 32) {
    RawRecord r;
    r.format = format;
    r.width = width;
    r.height = height;
    r.rows = rows;
    r.bitAlignment = alignment;
    return r;
}

RawRecord withPalette(RawRecord r, QByteArray palette) {
    r.palette = palette;
    return r;
}

RawRecord withAlpha(RawRecord r, QByteArray alphaRowsAndFullFlag) {
    r.alpha = alphaRowsAndFullFlag;
    return r;
}

RawRecord withLevels(RawRecord r, double black, double white) {
    r.blackValue = black;
    r.whiteValue = white;
    return r;
}

const QRgba64 kBlack = rgb8(0, 0, 0);
const QRgba64 kWhite = rgb8(255, 255, 255);

std::vector<FormatCase> formatCases() {
    return {
        // ie1g: leftmost pixel in the high bit, 1 is white; 10 pixels take 2 bytes, padded to 4.
        {"ie1g",
         record(1, 10, 2, bytes({0xA0, 0x40, 0, 0, 0x00, 0xC0, 0, 0})),
         QImage::Format_Mono,
         {kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite,
          kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kWhite, kWhite}},
        {"ie1g aligned to 8 bits",
         record(1, 3, 2, bytes({0x80, 0x60}), 8),
         QImage::Format_Mono,
         {kWhite, kBlack, kBlack, kBlack, kWhite, kWhite}},
        // ie8p: palette entries are blue, green, red; an index past the palette shows black.
        {"ie8p",
         withPalette(record(2, 3, 1, bytes({1, 0, 7, 0})), bytes({10, 20, 30, 0, 0, 255})),
         QImage::Format_Indexed8,
         {rgb8(255, 0, 0), rgb8(30, 20, 10), kBlack}},
        {"ie8g",
         record(3, 5, 2, bytes({0, 60, 120, 180, 240, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0})),
         QImage::Format_Grayscale8,
         {rgb8(0, 0, 0), rgb8(60, 60, 60), rgb8(120, 120, 120), rgb8(180, 180, 180), rgb8(240, 240, 240),
          rgb8(1, 1, 1), rgb8(2, 2, 2), rgb8(3, 3, 3), rgb8(4, 4, 4), rgb8(5, 5, 5)}},
        {"ie8g aligned to 16 bits",
         record(3, 3, 2, bytes({7, 8, 9, 0, 10, 11, 12, 0}), 16),
         QImage::Format_Grayscale8,
         {rgb8(7, 7, 7), rgb8(8, 8, 8), rgb8(9, 9, 9), rgb8(10, 10, 10), rgb8(11, 11, 11), rgb8(12, 12, 12)}},
        {"ie16g",
         record(4, 3, 1, bytes({0x34, 0x12, 0xFF, 0xFF, 0, 0, 0, 0})),
         QImage::Format_Grayscale16,
         {grey16(0x1234), grey16(0xFFFF), grey16(0)}},
        {"ie24RGB",
         record(5, 2, 2, bytes({1, 2, 3, 4, 5, 6, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0})),
         QImage::Format_BGR888,
         {rgb8(3, 2, 1), rgb8(6, 5, 4), rgb8(0, 0, 255), rgb8(255, 0, 0)}},
        {"ie24RGB aligned to 8 bits",
         record(5, 1, 2, bytes({1, 2, 3, 4, 5, 6}), 8),
         QImage::Format_BGR888,
         {rgb8(3, 2, 1), rgb8(6, 5, 4)}},
        {"ie24RGB aligned to 64 bits",
         record(5, 1, 1, bytes({9, 8, 7, 0, 0, 0, 0, 0}), 64),
         QImage::Format_BGR888,
         {rgb8(7, 8, 9)}},
        // ie32f: floats 0, 1, 2 and 3 between black 0 and white 2.
        {"ie32f",
         withLevels(record(6, 4, 1, bytes({0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40})),
                    0.0, 2.0),
         QImage::Format_Grayscale16,
         {grey16(0), grey16(0x8000), grey16(0xFFFF), grey16(0xFFFF)}},
        {"ieCMYK",
         record(7, 3, 1, bytes({0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255})),
         QImage::Format_RGB32,
         {kWhite, rgb8(255, 0, 0), kBlack}},
        {"ie48RGB",
         record(8, 1, 1, bytes({0xFF, 0xFF, 0x00, 0x80, 0x01, 0x00, 0, 0})),
         QImage::Format_RGBX64,
         {QRgba64::fromRgba64(0xFFFF, 0x8000, 0x0001, 0xFFFF)}},
        // ieCIELab: white, black, and sRGB red (L 53.24 stored as 136, a 80, b 67).
        {"ieCIELab",
         record(9, 3, 1, bytes({255, 0, 0, 0, 0, 0, 136, 80, 67, 0, 0, 0})),
         QImage::Format_RGB32,
         {kWhite, kBlack, rgb8(255, 0, 0)}},
        // ie32RGB: the fourth byte is not alpha.
        {"ie32RGB",
         record(10, 2, 1, bytes({1, 2, 3, 0, 4, 5, 6, 77})),
         QImage::Format_RGB32,
         {rgb8(3, 2, 1), rgb8(6, 5, 4)}},
        {"ie24RGB with alpha",
         withAlpha(record(5, 1, 2, bytes({1, 2, 3, 0, 4, 5, 6, 0})), bytes({0, 0, 0, 0, 200, 0, 0, 0, 0})),
         QImage::Format_ARGB32,
         {rgb8(3, 2, 1, 0), rgb8(6, 5, 4, 200)}},
        {"ie8g with alpha aligned to 8 bits",
         withAlpha(record(3, 2, 1, bytes({50, 60}), 8), bytes({128, 255, 1})),
         QImage::Format_ARGB32,
         {rgb8(50, 50, 50, 128), rgb8(60, 60, 60, 255)}},
        {"ie1g with alpha",
         withAlpha(record(1, 2, 1, bytes({0x40, 0, 0, 0})), bytes({255, 9, 0, 0, 0})),
         QImage::Format_ARGB32,
         {kBlack, rgb8(255, 255, 255, 9)}},
    };
}

// Channels within 3/255 of each other: the Lab test colour is itself rounded to whole stored levels.
bool nearlyEqual(QRgba64 a, QRgba64 b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3 * 257; };
    return close(a.red(), b.red()) && close(a.green(), b.green()) && close(a.blue(), b.blue()) &&
           close(a.alpha(), b.alpha());
}

}  // namespace

TEST(PictureBlobReader, DecodesEveryPixelFormat) {
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        std::optional<QImage> picture = PictureBlob::read(blobOf(c.record));
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), QSize(c.record.width, c.record.height));
        EXPECT_EQ(picture->format(), c.expectedFormat);
        for (int i = 0; i < int(c.expected.size()); ++i) {
            int x = i % c.record.width;
            int y = i / c.record.width;
            QRgba64 actual = picture->pixelColor(x, y).rgba64();
            bool exact = c.record.format != 7 && c.record.format != 9;
            EXPECT_TRUE(exact ? actual == c.expected[i] : nearlyEqual(actual, c.expected[i]))
                << "pixel " << x << "," << y << ": " << std::hex << actual.toArgb32() << " expected "
                << c.expected[i].toArgb32();
        }
    }
}

TEST(PictureBlobReader, ShowsAOnePixelWidePictureStoredWithoutPixels) {
    std::optional<QImage> picture = PictureBlob::read(handbuilt::blobAround({}, QSize(1, 5), false));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(1, 5));
    // Wider layers always carry their pixels.
    EXPECT_FALSE(PictureBlob::read(handbuilt::blobAround({}, QSize(2, 5), false)).has_value());
}

TEST(PictureBlobReader, ReadsFromTheDevicePosition) {
    QByteArray stored = "head" + blobOf(record(3, 1, 1, bytes({42, 0, 0, 0})));
    QBuffer device(&stored);
    device.open(QIODevice::ReadOnly);
    device.seek(4);
    std::optional<QImage> picture = PictureBlob::read(device);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(qGray(picture->pixel(0, 0)), 42);
    EXPECT_TRUE(device.atEnd());

    // Any other device is read the same way.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("blob")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(stored);
    file.seek(4);
    picture = PictureBlob::read(file);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(qGray(picture->pixel(0, 0)), 42);

    // A buffer that cannot be read holds no picture.
    QBuffer writeOnly(&stored);
    writeOnly.open(QIODevice::WriteOnly | QIODevice::Append);
    writeOnly.seek(4);
    EXPECT_FALSE(PictureBlob::read(writeOnly).has_value());
}

// ---- what is not a picture ----

namespace {

QByteArray validBlob() {
    return blobOf(withAlpha(
        record(5, 3, 2, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0})),
        bytes({10, 20, 30, 0, 40, 50, 60, 0, 0})));
}

QByteArray encoded(const char* format) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray file;
    QBuffer device(&file);
    device.open(QIODevice::WriteOnly);
    QImageWriter(&device, format).write(image);
    return file;
}

}  // namespace

TEST(PictureBlobReader, RefusesOtherFiles) {
    EXPECT_FALSE(PictureBlob::read(QByteArray()).has_value());
    EXPECT_FALSE(PictureBlob::read(encoded("jpeg")).has_value());
    EXPECT_FALSE(PictureBlob::read(encoded("png")).has_value());
    EXPECT_FALSE(PictureBlob::read(encoded("bmp")).has_value());
    // The same bytes without the four-byte offset in front are not the layout either.
    EXPECT_FALSE(PictureBlob::read(validBlob().sliced(4)).has_value());
}

TEST(PictureBlobReader, RefusesEveryTruncation) {
    const QByteArray blob = validBlob();
    ASSERT_TRUE(PictureBlob::read(blob).has_value());
    for (qsizetype size = 0; size < blob.size(); ++size)
        EXPECT_FALSE(PictureBlob::read(blob.first(size)).has_value()) << "first " << size << " bytes";
}

TEST(PictureBlobReader, AFlippedByteGivesNoPictureOrTheSamePicture) {
    const QByteArray blob = validBlob();
    const QImage original = *PictureBlob::read(blob);
    for (qsizetype at = 0; at < blob.size(); ++at) {
        QByteArray damaged = blob;
        damaged[at] = char(damaged[at] ^ 0xFF);
        std::optional<QImage> picture = PictureBlob::read(damaged);
        if (picture) {
            EXPECT_EQ(*picture, original) << "byte " << at << " flipped";
        }
    }
}

TEST(PictureBlobReader, RefusesLyingLengthsAndOffsets) {
    using namespace handbuilt;
    const QByteArray blob = validBlob();
    const qint32 vectorObjectsAt = i32At(blob, 0);
    const qsizetype objectsLengthAt = vectorObjectsAt + 4;
    struct Lie {
        const char* name;
        qsizetype at;
    };
    for (Lie lie :
         {Lie{"part C offset", 0}, Lie{"layer record length", kLayerRecordAt},
          Lie{"pixel stream length", kPixelStreamLengthAt}, Lie{"vector stream length", objectsLengthAt}}) {
        for (qint32 delta : {-1, 1, 1 << 30, -(1 << 30)}) {
            QByteArray damaged = blob;
            setI32At(damaged, lie.at, i32At(blob, lie.at) + delta);
            EXPECT_FALSE(PictureBlob::read(damaged).has_value()) << lie.name << " off by " << delta;
        }
    }
}

TEST(PictureBlobReader, RefusesImplausibleSizes) {
    struct SizeCase {
        const char* name;
        qint32 width;
        qint32 height;
        quint8 format;
    };
    const SizeCase cases[] = {
        {"zero width", 0, 5, 5},
        {"negative height", 5, -1, 5},
        {"product overflows 32 bits", 0x10000, 0x10000, 8},
        {"product overflows 64 bits", 0x7FFFFFFF, 0x7FFFFFFF, 8},
        {"more than a gigabyte", 60000, 60000, 8},
        {"more than the stream can inflate to", 20000, 20000, 1},
        {"no pixel format", 4, 4, 0},
        {"unknown pixel format", 4, 4, 11},
    };
    for (const SizeCase& c : cases) {
        RawRecord r = record(c.format, c.width, c.height, QByteArray(64, '\0'));
        EXPECT_FALSE(PictureBlob::read(blobOf(r)).has_value()) << c.name;
    }
}

TEST(PictureBlobReader, RefusesPixelsThatInflateToTheWrongSize) {
    using namespace handbuilt;
    const QByteArray rows = bytes({1, 2, 3, 0, 4, 5, 6, 0});
    const QByteArray exact = rawRecordBytes(record(5, 1, 2, rows));
    ASSERT_TRUE(PictureBlob::read(blobAround(zlibCompress(exact), QSize(1, 2))).has_value());

    EXPECT_FALSE(PictureBlob::read(blobAround(zlibCompress(exact.chopped(1)), QSize(1, 2))).has_value());
    EXPECT_FALSE(PictureBlob::read(blobAround(zlibCompress(exact + '\0'), QSize(1, 2))).has_value());
    EXPECT_FALSE(PictureBlob::read(blobAround(zlibCompress(exact) + '\0', QSize(1, 2))).has_value())
        << "bytes after the zlib stream";
    QByteArray badAlphaFlag = exact;
    badAlphaFlag[badAlphaFlag.size() - 1] = 2;
    EXPECT_FALSE(PictureBlob::read(blobAround(zlibCompress(badAlphaFlag), QSize(1, 2))).has_value());
    EXPECT_FALSE(PictureBlob::read(blobAround(exact, QSize(1, 2))).has_value()) << "not compressed";
}

TEST(PictureBlobReader, RefusesOtherLayouts) {
    using namespace handbuilt;
    const QByteArray blob = validBlob();
    struct Change {
        const char* name;
        qsizetype at;
        qint32 value;
    };
    const Change changes[] = {
        {"layers version", 17, 9029},
        {"pixel storage", 21, 0},
        {"two layers", 25, 2},
        {"layer version", kLayerRecordAt + 4, 9029},
        {"another layer kind", kLayerRecordAt + 8, 1},
    };
    for (const Change& c : changes) {
        QByteArray changed = blob;
        setI32At(changed, c.at, c.value);
        EXPECT_FALSE(PictureBlob::read(changed).has_value()) << c.name;
    }
    QByteArray thumbnail = blob;
    thumbnail[kLayerRecordAt - 1] = 1;
    EXPECT_FALSE(PictureBlob::read(thumbnail).has_value()) << "a thumbnail follows";
}

// Seeds named "refused-" are crafted blobs that a reader must turn away.
TEST(PictureBlobReader, ReadsEveryFuzzSeed) {
    const QDir seeds(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../fuzz/corpus/picture_blob"));
    const QStringList names = seeds.entryList(QDir::Files);
    EXPECT_GE(names.size(), 10);
    for (const QString& name : names) {
        QFile seed(seeds.filePath(name));
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        EXPECT_EQ(PictureBlob::read(seed).has_value(), !name.startsWith(QStringLiteral("refused-")))
            << name.toStdString();
    }
}
