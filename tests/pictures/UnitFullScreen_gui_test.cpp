/*
 * Tests the window that shows another view's picture at full size over the screen's work area, and
 * the saving of pictures as files. The member source plays the view in the list: tests load it
 * with a whole picture, or with a preview whose photo is decoded later, and pass it to
 * showPicture. That call returns only when the window has closed, so the steps inside the window
 * are queued before it. Names for saved files are queued the same way, and the results are read
 * back from the disk.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QEnterEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "pictures/PictureView.h"
#include "pictures/SaveAsFile.h"
#include "pictures/UnitFullScreen.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/PreviewedPictures.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

class FullScreenTest : public ::testing::Test {
protected:
    void SetUp() override { run.start(); }

    TFormFullScreen& window() { return *run.program->FormFullScreen; }
    // The name is appended directly, so this relies on the folder's path ending in a separator.
    QString file(const QString& name) const { return run.folder.path() + name; }

    void showInSource(const QImage& picture) {
        // The buffer reads from this array through a pointer, so the array has to outlive the
        // loading.
        QByteArray blob = PictureBlob::write(picture);
        QBuffer stream(&blob);
        stream.open(QIODevice::ReadOnly);
        ASSERT_TRUE(source.LoadFromStreamAll(stream));
    }

    TestProgram run;
    PictureView source;
};

}  // namespace

TEST_F(FullScreenTest, ShowsACopyAtFullSizeOverTheWorkArea) {
    QImage picture = plainPicture(Qt::darkGreen, QSize(2400, 1600));
    // A single white corner pixel makes the picture uneven, so a mirrored or shifted copy would
    // not compare equal.
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    showInSource(picture);
    // A zoom other than 100 on the source shows two things: the window does not take it over, and
    // closing the window leaves it as it was.
    source.setZoom(25.0);
    bool shown = false;
    whenShown(&window(), [&] {
        shown = true;
        EXPECT_EQ(window().windowTitle(), QStringLiteral("نمايش تصوير بصورت تمام صفحه"));
        EXPECT_TRUE(window().windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(window().frameGeometry(), window().screen()->availableGeometry());
        PictureView& view = *window().ImageEnDBVect1;
        EXPECT_TRUE(samePicture(view.picture(), picture));
        // Two QImage objects have the same cache key while they share their pixel data; a decoded
        // or deep copy would have another one.
        EXPECT_EQ(view.picture().cacheKey(), source.picture().cacheKey())
            << "shared, not copied through a blob";
        EXPECT_DOUBLE_EQ(view.zoom(), 100.0);
        // The scroll range is the picture's width less the viewport's. The viewport is narrower
        // than the window, so the range exceeds 2400 less the window's width.
        EXPECT_GT(view.horizontalScrollBar()->maximum(), 2400 - window().width());
        EXPECT_GT(view.verticalScrollBar()->maximum(), 1600 - window().height());
        window().close();
    });
    window().showPicture(source);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(window().isVisible());
    EXPECT_DOUBLE_EQ(source.zoom(), 25.0);
    EXPECT_TRUE(samePicture(source.picture(), picture));
}

// A photo larger than the screen opens at full size, as always; the list's zoom buttons then fit it to
// the screen or zoom it, and the next opening is at full size again.
TEST_F(FullScreenTest, ZoomButtonsFitThePictureAndEachOpeningStartsAtFullSize) {
    showInSource(plainPicture(Qt::darkGreen, QSize(2400, 1800)));
    // The first opening ends at 80 per cent, so the second proves that the zoom is reset.
    for (int opening = 1; opening <= 2; ++opening) {
        whenShown(&window(), [&] {
            PictureView& view = *window().ImageEnDBVect1;
            EXPECT_DOUBLE_EQ(view.zoom(), 100.0) << "opening " << opening;
            // The toolbar appears when the pointer enters the view. No real pointer moves in the
            // test, so the event is sent directly.
            QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)));
            QApplication::sendEvent(&view, &enter);
            auto* toolbar = view.findChild<QWidget*>(QStringLiteral("hoverToolbar"));
            ASSERT_TRUE(toolbar && toolbar->isVisible());
            const auto click = [&](const char* name) {
                QTest::mouseClick(toolbar->findChild<QToolButton*>(QLatin1String(name)), Qt::LeftButton);
            };
            click("fit");
            // Half size would be 1200 by 900, so this expects a view too small for that.
            EXPECT_LT(view.zoom(), 50.0);
            EXPECT_EQ(view.verticalScrollBar()->maximum(), 0) << "the whole height shows";
            // Going back to 100 first makes the next value independent of the screen: one step out
            // gives 100 / 1.25 = 80.
            click("actualSize");
            click("zoomOut");
            EXPECT_DOUBLE_EQ(view.zoom(), 80.0);
            window().close();
        });
        window().showPicture(source);
    }
}

TEST_F(FullScreenTest, ASourceShowingNothingOpensNoWindow) {
    showInSource(plainPicture(Qt::red));
    // Lets the window show a picture once, so that one left over from an earlier opening would be
    // caught below.
    whenShown(&window(), [&] { window().close(); });
    window().showPicture(source);

    source.Clear();
    bool opened = false;
    // If the window opens, its event loop runs this timer, which records that and closes it.
    // Otherwise showPicture returns at once and the flag stays false.
    QTimer::singleShot(0, &window(), [&] {
        opened = true;
        window().close();
    });
    window().showPicture(source);
    EXPECT_FALSE(opened);
}

// The list saves at quality 100, the full-screen window and the editor at 80.
TEST_F(FullScreenTest, SavesAsFileAtTheViewsQualityAndCancellingWritesNothing) {
    showInSource(plainPicture(QColor(200, 120, 40), QSize(80, 60)));
    source.setJpegQuality(100);
    run.fileDialogs.answerNext(file("list.jpg"));
    saveAsFile(source, run.fileDialogs);
    EXPECT_EQ(jpegQuantisation(file("list.jpg")), 1);

    // The first file has to be replaced by the save, the second has to stay untouched.
    writeFile(file("full.jpg"), "an older file");
    writeFile(file("other.png"), "left alone");
    whenShown(&window(), [&] {
        // value(0) gives null for an empty menu, so the check below can fail cleanly where at(0)
        // would not.
        QAction* save = window().PopupMenu1->actions().value(0);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->text(), QStringLiteral("ذخيره بصورت فايل"));
        EXPECT_EQ(window().PopupMenu1->actions().size(), 1);
        run.fileDialogs.answerNext(file("full.jpg"));
        save->trigger();
        // An empty answer stands for a cancelled dialog; the folder listing at the end shows that
        // it added no JPEG file.
        run.fileDialogs.answerNext(QString());
        save->trigger();
        window().close();
    });
    window().showPicture(source);
    // At quality 80 libjpeg scales its base table to 200 - 2 * 80 = 40 per cent, which turns an
    // entry of 16 into 6; at quality 100 each entry becomes 1.
    EXPECT_EQ(jpegQuantisation(file("full.jpg")), 6) << "replaced without a question";
    EXPECT_EQ(QImageReader(file("full.jpg")).size(), QSize(80, 60));
    EXPECT_EQ(fileBytes(file("other.png")), "left alone");
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_EQ(QDir(run.folder.path()).entryList({QStringLiteral("*.jpg")}),
              (QStringList{QStringLiteral("full.jpg"), QStringLiteral("list.jpg")}));
}

// The source shows only the preview of a photo larger than it: the window opens on the preview, at the
// photo's size, and a save waits for the photo.
TEST_F(FullScreenTest, OpensOnThePreviewAndSavesTheFullPictureOnceDecoded) {
    const QImage picture = plainPicture(QColor(30, 90, 160), QSize(2400, 1800));
    const StoredPreview stored = PicturePreview::make(picture);
    const QByteArray blob = PictureBlob::write(picture);
    int blobReads = 0;
    // The photo's bytes are fetched only when the decode asks for them, and the counter shows how
    // often that happens.
    source.showPreview(PicturePreview::read(stored.bytes).value(), stored.pictureSize, FullPicture([&] {
                           ++blobReads;
                           return blob;
                       }));
    // Holding the workers keeps the photo undecoded, so the window is sure to open on the preview.
    HeldWorkers workers;
    whenShown(&window(), [&] {
        PictureView& view = *window().ImageEnDBVect1;
        EXPECT_EQ(view.picture().size(), QSize(1280, 960));
        EXPECT_EQ(view.pictureSize(), QSize(2400, 1800));
        EXPECT_DOUBLE_EQ(view.zoom(), 100.0);
        EXPECT_GT(view.horizontalScrollBar()->maximum(), 2400 - window().width());
        // The save below waits for the photo, so nothing after it could release the workers. The
        // timer does it from the event loop that runs during that wait.
        QTimer::singleShot(0, [&] { workers.release(); });
        run.fileDialogs.answerNext(file("full.png"));
        window().PopupMenu1->actions().value(0)->trigger();
        EXPECT_EQ(view.picture().size(), QSize(2400, 1800));
        window().close();
    });
    window().showPicture(source);
    EXPECT_EQ(QImageReader(file("full.png")).size(), QSize(2400, 1800));
    EXPECT_EQ(blobReads, 1) << "the source and the window share one decode";
}
