#include <gtest/gtest.h>

#include <QColorSpace>
#include <QTemporaryDir>

#include "pictures/PictureBlob.h"
#include "pictures/PictureFile.h"
#include "pictures/PicturePreview.h"
#include "pictures/PictureStore.h"
#include "support/Pictures.h"
#include "support/TempArchive.h"

using namespace morvalen;

namespace {

// The red a camera or editor saves: its numbers in the file depend on the file's colour profile.
const QColor kRed(220, 30, 30);

// A flat red JPEG whose pixels are numbers in the given colour space, with that profile embedded; none
// for a file without a profile.
QByteArray redJpegIn(const std::optional<QColorSpace::NamedColorSpace>& space) {
    QImage picture = plainPicture(kRed);
    if (space) {
        picture.setColorSpace(QColorSpace::SRgb);
        picture.convertToColorSpace(*space);
    }
    return pictureFileOf(picture, "jpeg");
}

bool nearRed(const QImage& picture) {
    const QColor shown = picture.pixelColor(10, 10);
    return qAbs(shown.red() - kRed.red()) <= 4 && qAbs(shown.green() - kRed.green()) <= 4 &&
           qAbs(shown.blue() - kRed.blue()) <= 4;
}

}  // namespace

TEST(PictureColour, EveryReaderShowsProfiledPicturesInSrgbAndLeavesOthersAlone) {
    struct Profile {
        const char* name;
        std::optional<QColorSpace::NamedColorSpace> space;
        bool numbersDiffer;  // the file's own numbers are not the sRGB red
    };
    const Profile cases[] = {
        {"ProPhoto RGB", QColorSpace::ProPhotoRgb, true},
        {"Adobe RGB", QColorSpace::AdobeRgb, true},
        {"sRGB", QColorSpace::SRgb, false},
        {"no profile", std::nullopt, false},
    };
    QTemporaryDir folder;
    for (const Profile& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = redJpegIn(c.space);
        EXPECT_EQ(nearRed(QImage::fromData(file)), !c.numbersDiffer) << "a reader that ignores the profile";
        const QString path = folder.filePath(QStringLiteral("red.jpg"));
        writeFile(path, file);

        const std::optional<QImage> shown = PictureFile::load(path);
        ASSERT_TRUE(shown.has_value());
        EXPECT_TRUE(nearRed(*shown)) << "shown";
        const StoredPicture stored = PictureStore::fromFile(path);
        EXPECT_TRUE(nearRed(PicturePreview::read(stored.preview.bytes).value_or(QImage()))) << "preview";
        EXPECT_TRUE(nearRed(PictureBlob::read(stored.blob).value_or(QImage()))) << "read from the blob";

        const QString saved = folder.filePath(QStringLiteral("saved.jpg"));
        ASSERT_TRUE(PictureFile::save(*shown, saved, "jpeg", 100));
        EXPECT_TRUE(nearRed(QImage(saved))) << "saved, read by a reader that ignores profiles";
    }
}
