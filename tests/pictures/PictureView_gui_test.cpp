/*
 * Drives a PictureView held at 400 x 300 through loading, saving, zooming, scrolling, its menu and
 * its hover toolbar, and reads the results from the view, its scroll bars or the files written.
 * Except in the file-loading test, pictures reach it as blobs: a plain sample is encoded, wrapped
 * in a read-only buffer and streamed in. Each test gets its own view and folder, so a remembered
 * format or zoom carries over between the steps of one test but not between tests.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "pictures/PictureBlob.h"
#include "pictures/PictureView.h"
#include "support/ScriptedFileDialogs.h"

using namespace morvalen;

namespace {

QImage sample(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

QByteArray blobOf(const QImage& picture) {
    return PictureBlob::write(picture);
}

// The first value of the file's first quantisation table: 1 at quality 100, 6 at quality 80.
int firstQuantisationValue(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    const qsizetype table = data.indexOf("\xFF\xDB");
    // Two marker bytes, two length bytes and one byte for precision and table number come before
    // the first value, hence the offset of 5.
    return table < 0 ? -1 : quint8(data[table + 5]);
}

class PictureViewTest : public ::testing::Test {
protected:
    PictureViewTest() {
        // The zooms and the centre pixel expected below are worked out from this size.
        view.resize(400, 300);
        view.show();
    }

    void showBlob(const QImage& picture) {
        QByteArray blob = blobOf(picture);
        QBuffer stream(&blob);
        stream.open(QIODevice::ReadOnly);
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(view.LoadFromStreamAll(stream));
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    PictureView view;
};

}  // namespace

TEST_F(PictureViewTest, LoadsAPictureFileAndKeepsItWhenTheNextIsUnreadable) {
    const QString good = path("good.png");
    sample(40, 30, qRgb(1, 2, 3)).save(good);
    ASSERT_TRUE(view.LoadFromFile(good));
    EXPECT_EQ(view.picture().size(), QSize(40, 30));

    QFile bad(path("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_FALSE(view.LoadFromFile(bad.fileName()));
    // The pixel shows that the failed load left the earlier picture in place, not merely one of
    // the same size.
    EXPECT_EQ(view.picture().pixel(0, 0), qRgb(1, 2, 3));
}

TEST_F(PictureViewTest, StreamsTheBlobAndKeepsThePictureWhenTheStreamIsNotOne) {
    showBlob(sample(50, 20, qRgb(9, 8, 7)));
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(view.SaveToStreamAll(out));

    PictureView copy;
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    ASSERT_TRUE(copy.LoadFromStreamAll(in));
    // Comparing QImages also compares their pixel formats, so the decoded picture is first brought
    // to the sample's.
    EXPECT_EQ(copy.picture().convertToFormat(QImage::Format_RGB32), sample(50, 20, qRgb(9, 8, 7)));

    // An empty stream, a JPEG start without the blob's own form, and a real blob cut off after 100
    // bytes must each be refused with the 50 x 20 picture kept.
    for (QByteArray notABlob :
         {QByteArray(), QByteArray("\xFF\xD8\xFF\xE0 plain JPEG"), written.first(100)}) {
        QBuffer stream(&notABlob);
        stream.open(QIODevice::ReadOnly);
        EXPECT_FALSE(copy.LoadFromStreamAll(stream));
        EXPECT_EQ(copy.picture().size(), QSize(50, 20));
    }

    copy.Clear();
    EXPECT_TRUE(copy.picture().isNull());
    QBuffer nothing;
    nothing.open(QIODevice::WriteOnly);
    EXPECT_FALSE(copy.SaveToStreamAll(nothing));
}

TEST_F(PictureViewTest, FitsTheHeightLastAndScrollsWhatExtendsPastTheSides) {
    showBlob(sample(1000, 300, qRgb(0, 0, 0)));
    view.FitToWidth();
    view.FitToHeight();
    const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    // The second fit decides the zoom. At that height the picture is still wider than the view, so
    // a horizontal bar takes its share of the 300 pixels: a bar of 15 would give 100 * 285 / 300 =
    // 95.
    EXPECT_DOUBLE_EQ(view.zoom(), 100.0 * (300 - bar) / 300);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);

    showBlob(sample(1, 5, qRgb(0, 0, 0)));
    view.FitToWidth();
    view.FitToHeight();
    EXPECT_DOUBLE_EQ(view.zoom(), 100.0 * (300 - bar) / 300) << "pictures under 2 x 2 keep their zoom";
}

TEST_F(PictureViewTest, ShowsLargePicturesAtFullSizeWithScrollBars) {
    view.setZoom(100.0);
    showBlob(sample(1000, 800, qRgb(0, 0, 0)));
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
    // Leaves the view scrolled to the far right, so the small pictures that follow also show that
    // an old offset does not linger.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());

    showBlob(sample(100, 80, qRgb(0, 0, 0)));
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    // Drawn: the centre of the view shows the picture's colour.
    showBlob(sample(100, 80, qRgb(250, 10, 10)));
    // The point is the middle of the 400 x 300 view. A 100 x 80 picture covers it when centred,
    // but would end short of it if drawn from the corner.
    EXPECT_EQ(view.viewport()->grab().toImage().pixel(200, 150), qRgb(250, 10, 10));
}

TEST_F(PictureViewTest, SaveDialogOffersTheWritableFormats) {
    ScriptedFileDialogs dialogs;
    dialogs.answerNext(path("chosen.png"));
    EXPECT_EQ(view.ExecuteSaveDialog(dialogs), path("chosen.png"));
    ASSERT_EQ(dialogs.filters.size(), 1);
    for (const char* pattern : {"*.jpg", "*.png", "*.bmp", "*.tif", "*.webp"})
        EXPECT_TRUE(dialogs.filters[0].contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(dialogs.filters[0].contains(QLatin1String("*.gif")));
    // Only one answer was queued, so this second dialog counts as cancelled and gives an empty
    // path.
    EXPECT_EQ(view.ExecuteSaveDialog(dialogs), QString()) << "cancelled";
}

TEST_F(PictureViewTest, SavesByExtensionElseInThePreviousFormatElseJpeg) {
    showBlob(sample(16, 16, qRgb(0, 128, 0)));
    // With no extension and no earlier save the format is JPEG. Once second.bmp is written, the
    // bare name "third" follows it as BMP; in "second.bmp.png" the last extension decides.
    ASSERT_TRUE(view.SaveToFile(path("first")));
    EXPECT_EQ(QImageReader::imageFormat(path("first")), "jpeg");
    ASSERT_TRUE(view.SaveToFile(path("second.bmp")));
    EXPECT_EQ(QImageReader::imageFormat(path("second.bmp")), "bmp");
    ASSERT_TRUE(view.SaveToFile(path("third")));
    EXPECT_EQ(QImageReader::imageFormat(path("third")), "bmp");
    ASSERT_TRUE(view.SaveToFile(path("second.bmp.png")));
    EXPECT_EQ(QImageReader::imageFormat(path("second.bmp.png")), "png");
    // Saving over an existing file replaces it without a question.
    ASSERT_TRUE(view.SaveToFile(path("second.bmp")));
    EXPECT_EQ(QImageReader::imageFormat(path("second.bmp")), "bmp");
}

TEST_F(PictureViewTest, WritesJpegAtTheViewsQuality) {
    showBlob(sample(64, 64, qRgb(200, 100, 50)));
    view.setJpegQuality(100);
    ASSERT_TRUE(view.SaveToFile(path("list.jpg")));
    view.setJpegQuality(80);
    ASSERT_TRUE(view.SaveToFile(path("editor.jpg")));
    // The usual first luminance value is 16. Quality 80 scales it to 40 percent, 6.4, stored as 6;
    // quality 100 scales it to 0, which is raised to the minimum of 1.
    EXPECT_EQ(firstQuantisationValue(path("list.jpg")), 1);
    EXPECT_EQ(firstQuantisationValue(path("editor.jpg")), 6);
}

TEST_F(PictureViewTest, OpensTheAttachedMenuOnARightClick) {
    QContextMenuEvent withoutMenu(QContextMenuEvent::Mouse, QPoint(10, 10), view.mapToGlobal(QPoint(10, 10)));
    // With no menu attached the click just has to pass without harm.
    QApplication::sendEvent(view.viewport(), &withoutMenu);

    QMenu menu;
    menu.addAction(QStringLiteral("save"));
    view.setPopupMenu(&menu);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), view.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view.viewport(), &click);
    // The event has returned while the menu is still open, so the view must not wait for the menu
    // to close.
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

TEST_F(PictureViewTest, HoverToolbarZoomsOnlyWhereSwitchedOn) {
    auto* toolbar = view.findChild<QWidget*>(QStringLiteral("hoverToolbar"));
    ASSERT_NE(toolbar, nullptr);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(&view, &enter);
    EXPECT_FALSE(toolbar->isVisible()) << "off by default";

    view.setHoverToolbar(true);
    showBlob(sample(800, 600, qRgb(0, 0, 0)));
    view.setZoom(100.0);
    QApplication::sendEvent(&view, &enter);
    ASSERT_TRUE(toolbar->isVisible());
    auto click = [&](const char* name) {
        QTest::mouseClick(toolbar->findChild<QToolButton*>(name), Qt::LeftButton);
    };
    click("zoomIn");
    // One step is a factor of 1.25: 100 goes to 125, then two steps out give 100 and 80. Fitting
    // 800 x 600 into 400 x 300 gives 50.
    EXPECT_DOUBLE_EQ(view.zoom(), 125.0);
    click("zoomOut");
    click("zoomOut");
    EXPECT_DOUBLE_EQ(view.zoom(), 80.0);
    click("fit");
    EXPECT_DOUBLE_EQ(view.zoom(), 50.0);
    click("actualSize");
    EXPECT_DOUBLE_EQ(view.zoom(), 100.0);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(toolbar->isVisible());
}
