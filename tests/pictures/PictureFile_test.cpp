/*
 * Checks how PictureFile loads pictures, chooses a format and saves. Samples are drawn in memory,
 * encoded by Qt and written to a temporary folder that is new for each test. Loading answers with
 * an optional that is empty on failure, saving with a bool. The save tests also list the folder,
 * where leftovers of a save would show.
 */
#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "pictures/PictureFile.h"
#include "support/ExifJpeg.h"

using namespace morvalen;

namespace {

// The single red pixel in the corner tells lossless from lossy decoding: JPEG smears a lone pixel
// into its surroundings, while PNG returns it exactly.
QImage sample(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(20, 140, 220));
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    return picture;
}

// The buffer writes straight into data, so the bytes are complete on return. If Qt has no writer
// for the format the result is empty, and the test that uses it fails when loading.
QByteArray encoded(const QImage& picture, const char* format) {
    QByteArray data;
    QBuffer device(&data);
    device.open(QIODevice::WriteOnly);
    QImageWriter(&device, format).write(picture);
    return data;
}

// A failed ASSERT leaves only this helper, which must return void for it, and the calling test
// goes on. The file is flushed and closed when it goes out of scope.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The classic 1 x 1 GIF; Qt reads GIF but cannot write it.
const QByteArray kGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

class PictureFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

}  // namespace

TEST_F(PictureFileTest, LoadsEveryFormatByExtensionElseByContent) {
    const QImage picture = sample(8, 6);
    struct LoadCase {
        const char* name;
        QByteArray data;
        QSize size;
    };
    // The last two names mislead or say nothing: PNG data under a JPEG extension, and JPEG data
    // without an extension. Both have to be recognised by their content.
    const LoadCase cases[] = {
        {"a.jpg", encoded(picture, "jpeg"), {8, 6}},
        {"a.png", encoded(picture, "png"), {8, 6}},
        {"a.bmp", encoded(picture, "bmp"), {8, 6}},
        {"a.tif", encoded(picture, "tiff"), {8, 6}},
        {"a.webp", encoded(picture, "webp"), {8, 6}},
        {"a.gif", kGif, {1, 1}},
        {"png-named.jpg", encoded(picture, "png"), {8, 6}},
        {"no-extension", encoded(picture, "jpeg"), {8, 6}},
    };
    for (const LoadCase& c : cases) {
        writeFile(path(c.name), c.data);
        std::optional<QImage> loaded = PictureFile::load(path(c.name));
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_EQ(loaded->size(), c.size) << c.name;
    }
    EXPECT_EQ(PictureFile::load(path("png-named.jpg"))->pixel(0, 0), qRgb(255, 0, 0)) << "decoded losslessly";
}

TEST_F(PictureFileTest, TurnsPicturesUprightByTheirExifOrientation) {
    // Orientation 6 means a quarter turn, so the 40 x 30 sample must come out as 30 x 40. Unequal
    // sides are needed for the turn to show in the size.
    writeFile(path("turned.jpg"), withExifOrientation6(encoded(sample(40, 30), "jpeg")));
    std::optional<QImage> loaded = PictureFile::load(path("turned.jpg"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), QSize(30, 40));
}

TEST_F(PictureFileTest, LoadsPhotosOfMoreThan33Megapixels) {
    // 6000 x 6000 takes 144 MB decoded, above Qt's default decoding limit.
    writeFile(path("big.jpg"), encoded(sample(6000, 6000), "jpeg"));
    std::optional<QImage> loaded = PictureFile::load(path("big.jpg"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), QSize(6000, 6000));
}

TEST_F(PictureFileTest, RefusesWhatIsNotAPicture) {
    writeFile(path("text.jpg"), "not a picture");
    // A PNG begins with an 8-byte signature and a 25-byte header chunk, so 30 bytes end inside
    // that chunk's checksum: the file looks like a PNG but holds no pixels.
    writeFile(path("cut.png"), encoded(sample(8, 6), "png").first(30));
    EXPECT_FALSE(PictureFile::load(path("text.jpg")).has_value());
    EXPECT_FALSE(PictureFile::load(path("cut.png")).has_value());
    EXPECT_FALSE(PictureFile::load(path("missing.png")).has_value());
    EXPECT_FALSE(PictureFile::load(QString()).has_value());
}

TEST(PictureFile, ChoosesTheSaveFormat) {
    struct FormatCase {
        const char* path;
        const char* previous;
        const char* expected;
    };
    // The extension decides first, whatever its case. If it is absent or not one that can be
    // written, as with a.gif after bmp, the previous format is kept, and with no previous format
    // the choice is jpeg. A dot in a folder's name, as in dir.png/noext, does not count as an
    // extension.
    const FormatCase cases[] = {
        {"a.jpg", "", "jpeg"},   {"a.JPEG", "png", "jpeg"}, {"a.png", "", "png"},
        {"a.bmp", "", "bmp"},    {"a.tif", "", "tiff"},     {"a.tiff", "", "tiff"},
        {"a.webp", "", "webp"},  {"noext", "png", "png"},   {"noext", "", "jpeg"},
        {"a.gif", "bmp", "bmp"}, {"a.txt", "", "jpeg"},     {"dir.png/noext", "", "jpeg"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(PictureFile::chooseSaveFormat(c.path, c.previous), c.expected)
            << c.path << " after " << c.previous;
}

TEST(PictureFile, SaveDialogListsTheWritableFormats) {
    EXPECT_EQ(PictureFile::saveDialogFilter(),
              "JPEG (*.jpg *.jpeg *.jpe);;PNG (*.png);;BMP (*.bmp);;TIFF (*.tif *.tiff);;WebP (*.webp)");
}

TEST_F(PictureFileTest, SavesInTheGivenFormat) {
    const QImage picture = sample(8, 6);
    for (const char* format : {"jpeg", "png", "bmp", "tiff", "webp"}) {
        // Names such as saved-png have no extension, so the format can come only from the
        // argument. It is then read back from the file's content.
        const QString target = path(QStringLiteral("saved-") + format);
        ASSERT_TRUE(PictureFile::save(picture, target, format, 90)) << format;
        EXPECT_EQ(QImageReader::imageFormat(target), format);
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 5) << "no temporary files left";
}

TEST_F(PictureFileTest, AFailedSaveLeavesTheEarlierFileWhole) {
    // A WebP side may have at most 16383 pixels, so the 20000 used below is refused by the encoder
    // itself.
    const QString target = path("kept.webp");
    writeFile(target, "the earlier file");
    // WebP cannot hold a picture this wide, so the writer fails after the save has begun.
    EXPECT_FALSE(PictureFile::save(sample(20000, 1), target, "webp", 80));
    // A null image has nothing to write in any format and must fail just as harmlessly.
    EXPECT_FALSE(PictureFile::save(QImage(), target, "png", 80));
    EXPECT_EQ(readFile(target), "the earlier file");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"kept.webp"});
}
