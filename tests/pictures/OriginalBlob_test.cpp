/*
 * Checks blobs that keep a picture's original file beside blobs that hold raw pixels. A Python
 * script that shares no code with PictureBlob parses both kinds first, so an error made alike in
 * the writer and the reader still shows. The later tests use PictureBlob's own reader: upright
 * display, the reported kind, and refusal of blobs that are damaged, cut short or contradictory.
 */
#include <gtest/gtest.h>
#include <QProcess>

#include "HandBuiltBlob.h"
#include "pictures/PictureBlob.h"
#include "support/ExifJpeg.h"
#include "support/Pictures.h"

using namespace morvalen;

using namespace handbuilt;

namespace {

// Reads a blob by the documented layout alone: prints the kind in the layers header and in the layer
// record, the two displayed sizes, then writes the pixel bytes (inflated, for raw pixels).
const char* const kPythonReader = R"(
import struct, sys, zlib
blob = sys.stdin.buffer.read()
c_at, = struct.unpack_from('<i', blob, 0)
assert blob[4:17] == b'IMAGEENLAYERS'
version, storage, layers, width, height, n = struct.unpack_from('<6i', blob, 17)
p = 41 + 2 * n
assert (version, layers) == (9030, 1) and blob[p:p + 2] == b'\x01\x00'
start = p = p + 2
length, record_version, kind = struct.unpack_from('<3i', blob, p)
record_width, record_height = struct.unpack_from('<2i', blob, p + 28)
p += 36 + 50
n, = struct.unpack_from('<i', blob, p); p += 4 + n
n, = struct.unpack_from('<i', blob, p); p += 4 + 2 * n
p += 142
follow = blob[p]
record_storage, size = struct.unpack_from('<2i', blob, p + 1)
p += 9
assert follow == 1 and p + size == start + length == c_at and blob[c_at:c_at + 3] == b'IEV'
pixels = blob[p:p + size]
if storage == -1:
    pixels = zlib.decompress(pixels)
sys.stdout.buffer.write(f'{storage} {record_storage} {width}x{height} {record_width}x{record_height}\n'.encode())
sys.stdout.buffer.write(pixels)
)";

// The script's output in two parts: the text line with kinds and sizes, and the bytes after it.
struct PythonReading {
    QByteArray summary;
    QByteArray pixels;
};

// Closing the write channel ends the script's input; without that its read() would wait for more.
// A failed assert in the script gives a non-zero exit code, reported with its error text. The
// output is split at the first newline only, since the pixel bytes may contain newlines of their
// own.
PythonReading readWithPython(const QByteArray& blob) {
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPythonReader)});
    python.write(blob);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QByteArray out = python.readAllStandardOutput();
    const qsizetype lineEnd = out.indexOf('\n');
    return {out.first(lineEnd), out.sliced(lineEnd + 1)};
}

// A 40 x 30 picture, red on its left half and blue on its right.
QImage halves() {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}

// Stored little-endian, as the bytes 4F 52 49 47, which a test below searches for.
constexpr qint32 kOriginal = 0x4749524F;

}  // namespace

TEST(OriginalBlob, AnIndependentReaderFindsTheFileBytesAndStillReadsRawPixels) {
    // The JPEG is coded as 40 x 30 with a quarter turn in its Exif data, so the size passed to
    // writeOriginal is the upright one, 30 x 40.
    const QByteArray file = withExifOrientation6(pictureFileOf(halves(), "jpeg"));
    const PythonReading original = readWithPython(PictureBlob::writeOriginal(file, QSize(30, 40)));
    EXPECT_EQ(original.summary,
              QByteArray::number(kOriginal) + " " + QByteArray::number(kOriginal) + " 30x40 30x40");
    // The whole file must come back byte for byte, Exif data included; the script inflates only
    // when the kind is -1.
    EXPECT_EQ(original.pixels, file);

    const PythonReading raw = readWithPython(PictureBlob::write(halves()));
    EXPECT_EQ(raw.summary, "-1 -1 40x30 40x30");
    EXPECT_EQ(raw.pixels.first(12), "TIEBITMAPRAW");
}

TEST(OriginalBlob, ReadsThePictureUprightAndTellsTheKind) {
    const QByteArray file = withExifOrientation6(pictureFileOf(halves(), "jpeg"));
    const QByteArray blob = PictureBlob::writeOriginal(file, QSize(30, 40));
    const std::optional<QImage> shown = PictureBlob::read(blob);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->size(), QSize(30, 40));
    // A clockwise quarter turn makes columns into rows: the red columns 0 to 19 become rows 0 to
    // 19, so row 5 is red and row 35 blue.
    EXPECT_TRUE(looksLike(*shown, Qt::red, {15, 5})) << "the left half turned to the top";
    EXPECT_TRUE(looksLike(*shown, Qt::blue, {15, 35}));
    EXPECT_EQ(PictureBlob::storageOf(blob), PictureBlob::Storage::OriginalFile);
    EXPECT_EQ(PictureBlob::originalFileOf(blob), QByteArrayView(file));

    const QByteArray raw = PictureBlob::write(halves());
    EXPECT_EQ(PictureBlob::storageOf(raw), PictureBlob::Storage::RawPixels);
    EXPECT_FALSE(PictureBlob::originalFileOf(raw).has_value());
    EXPECT_FALSE(PictureBlob::storageOf("not a blob").has_value());
}

TEST(OriginalBlob, RefusesKindsThatDisagreeOrAreUnknownAndFilesThatDoNotDecode) {
    const QByteArray good = originalBlob(halves());
    // After the 4-byte offset, the 13-byte signature and the 4-byte version: 4 + 13 + 4 = 21.
    const qsizetype headerKindAt = 21;
    // The header holds the same four bytes at 21, so the search starts well inside the layer
    // record to find the record's own copy.
    const qsizetype recordKindAt = good.indexOf(QByteArray("\x4F\x52\x49\x47", 4), kLayerRecordAt + 200);
    ASSERT_GT(recordKindAt, 0);
    struct Kinds {
        const char* what;
        qint32 inHeader;
        qint32 inRecord;
    };
    const Kinds cases[] = {
        {"raw in the header only", -1, kOriginal},
        {"raw in the record only", kOriginal, -1},
        {"unknown in both", 7, 7},
    };
    // Each case patches a fresh copy, so no change carries over to the next.
    for (const Kinds& c : cases) {
        QByteArray blob = good;
        setI32At(blob, headerKindAt, c.inHeader);
        setI32At(blob, recordKindAt, c.inRecord);
        EXPECT_FALSE(PictureBlob::read(blob).has_value()) << c.what;
        EXPECT_FALSE(PictureBlob::storageOf(blob).has_value()) << c.what;
    }
    // Tries prefixes of 0, 7, 14 bytes and so on, always shorter than the whole blob, so the cut
    // falls in different fields.
    for (qsizetype size = 0; size < good.size(); size += 7)
        EXPECT_FALSE(PictureBlob::read(good.first(size)).has_value()) << size;

    // The kind is told from the layout alone, and the file's bytes are decoded only by read(), so
    // this blob has a valid kind but gives no picture.
    const QByteArray notAPicture = PictureBlob::writeOriginal("JFIF but no picture", QSize(4, 4));
    EXPECT_EQ(PictureBlob::storageOf(notAPicture), PictureBlob::Storage::OriginalFile);
    EXPECT_FALSE(PictureBlob::read(notAPicture).has_value());
    // writeOriginal answers with an empty blob when the file is empty or a side is over the 65535
    // pixels that a blob can hold.
    EXPECT_TRUE(PictureBlob::writeOriginal(QByteArray(), QSize(4, 4)).isEmpty());
    EXPECT_TRUE(PictureBlob::writeOriginal(pictureFileOf(halves()), QSize(70000, 1)).isEmpty());
}
