#include <gtest/gtest.h>

#include <QColorSpace>
#include <QTemporaryDir>

#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureStore.h"
#include "support/HeicFiles.h"
#include "support/Pictures.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

// Red on the left half, blue on the right.
QImage halves(QSize size = {64, 48}) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}

bool showsHalves(const QImage& picture, QSize size = {64, 48}) {
    return picture.size() == size && looksLike(picture, Qt::red, {10, 24}) &&
           looksLike(picture, Qt::blue, {54, 24});
}

// heif-enc stores a picture whose sides are not multiples of 8 as one coded tile in a grid that crops
// it: the grid's descriptor lies in 'idat', the tile's coded data first in 'mdat', and the tile's
// 'ispe' comes before the grid's.
const QSize kGridSize(63, 47);

// The file with the bytes from the first place that holds `from` overwritten by `with`.
QByteArray overwritten(QByteArray file, QByteArrayView from, const QByteArray& with) {
    const qsizetype at = file.indexOf(from);
    return at < 0 ? QByteArray() : file.replace(at, with.size(), with);
}

// The grid's one tile turned into an overlay of the given canvas, 16-bit sides in hexadecimal.
QByteArray tileAsOverlay(const QByteArray& grid, const char* sides) {
    return overwritten(overwritten(grid, "hvc1", "iovl"), "mdat",
                       "mdat" + QByteArray::fromHex("0000 0000000000000000") + QByteArray::fromHex(sides));
}

// The halves turned a quarter clockwise: red on top.
bool showsHalvesTurned(const QImage& picture) {
    return picture.size() == QSize(48, 64) && looksLike(picture, Qt::red, {24, 10}) &&
           looksLike(picture, Qt::blue, {24, 54});
}

class HeifPictures : public ::testing::Test {
protected:
    void SetUp() override {
        heic = heifEncoded(halves());
        ASSERT_FALSE(heic.isEmpty()) << "heif-enc (package libheif-examples) makes the test's HEIC";
    }

    QString fileOf(const QByteArray& bytes, const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        writeFile(path, bytes);
        return path;
    }

    QTemporaryDir folder;
    QByteArray heic;
};

}  // namespace

TEST_F(HeifPictures, FilesPreviewsShowsAndSavesAsJpeg) {
    const QString path = fileOf(heic, "photo.heic");
    const std::optional<QImage> shown = PictureFile::load(path);
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(showsHalves(*shown));

    const StoredPicture stored = PictureStore::fromFile(path);
    EXPECT_EQ(PictureBlob::originalFileOf(stored.blob), QByteArrayView(heic));
    EXPECT_TRUE(showsHalves(PictureBlob::read(stored.blob).value_or(QImage())));
    EXPECT_TRUE(showsHalves(PicturePreview::read(stored.preview.bytes).value_or(QImage())));
    EXPECT_EQ(stored.preview.pictureSize, QSize(64, 48));

    const QString saved = folder.filePath(QStringLiteral("saved.jpg"));
    ASSERT_TRUE(PictureFile::save(*shown, saved, "jpeg", 80));
    EXPECT_TRUE(showsHalves(QImage(saved)));
}

TEST_F(HeifPictures, KeepsTheFilesOwnRotation) {
    const QByteArray turned = phoneHeic(halves(), {heif_orientation_rotate_90_cw});
    const StoredPicture stored = PictureStore::fromFile(fileOf(turned, "turned.heic"));
    EXPECT_TRUE(showsHalvesTurned(PictureBlob::read(stored.blob).value_or(QImage())));
    EXPECT_TRUE(showsHalvesTurned(PicturePreview::read(stored.preview.bytes).value_or(QImage())));
    EXPECT_EQ(stored.preview.pictureSize, QSize(48, 64));
}

// A phone's Display P3 photo carries a colour description; a converted one may carry an ICC profile.
TEST_F(HeifPictures, ShowsItsColoursInSrgb) {
    const QColor red(220, 30, 30);
    QImage inP3 = plainPicture(red);
    inP3.setColorSpace(QColorSpace::SRgb);
    inP3.convertToColorSpace(QColorSpace::DisplayP3);
    QImage inProPhoto = plainPicture(red);
    inProPhoto.setColorSpace(QColorSpace::SRgb);
    inProPhoto.convertToColorSpace(QColorSpace::ProPhotoRgb);
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"colour description",
         phoneHeic(inP3, {heif_orientation_normal, heif_color_primaries_SMPTE_EG_432_1})},
        {"ICC profile", heifEncoded(inProPhoto)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.isEmpty());
        const std::optional<QImage> shown = PictureFile::load(fileOf(c.file, "colour.heic"));
        ASSERT_TRUE(shown.has_value());
        const QColor pixel = shown->pixelColor(10, 10);
        EXPECT_LE(qAbs(pixel.red() - red.red()), 6) << pixel.name().toStdString();
        EXPECT_LE(qAbs(pixel.green() - red.green()), 6) << pixel.name().toStdString();
        EXPECT_LE(qAbs(pixel.blue() - red.blue()), 6) << pixel.name().toStdString();
    }
}

TEST_F(HeifPictures, AFileCutShortIsRefused) {
    const QString path = fileOf(heic.first(heic.size() / 2), "cut.heic");
    EXPECT_FALSE(PictureFile::load(path).has_value());
    EXPECT_TRUE(PictureStore::fromFile(path).blob.isEmpty());
}

TEST_F(HeifPictures, ShowsAPictureStoredAsAGrid) {
    const QByteArray grid = heifEncoded(halves(kGridSize));
    ASSERT_TRUE(grid.contains("grid"));
    QByteArray dataToTheEnd = grid;
    dataToTheEnd.replace(grid.indexOf("mdat") - 4, 4, QByteArray(4, '\0'));
    for (const QByteArray& file : {grid, dataToTheEnd}) {
        const std::optional<QImage> shown = PictureFile::load(fileOf(file, "grid.heic"));
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(showsHalves(*shown, kGridSize));
    }
}

// libheif allocates a grid or overlay at the size its descriptor declares, not at the 'ispe' size.
TEST_F(HeifPictures, AGridWhoseCanvasIsNotItsDeclaredSizeIsRefused) {
    const QByteArray grid = heifEncoded(halves(kGridSize));
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"grid wider and taller than its ispe",
         overwritten(grid, "idat", "idat" + QByteArray::fromHex("0000 0000 0800 0800"))},
        {"tile an overlay of gigabytes", tileAsOverlay(grid, "5458 e535")},
        {"tile an overlay as large as a picture may be",
         overwritten(tileAsOverlay(grid, "2d41 2d41"), "ispe",
                     "ispe" + QByteArray::fromHex("00000000 00002d41 00002d41"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.isEmpty());
        const QString path = fileOf(c.file, "crafted.heic");
        EXPECT_FALSE(PictureFile::load(path).has_value());
        EXPECT_TRUE(PictureStore::fromFile(path).blob.isEmpty());
    }
}
