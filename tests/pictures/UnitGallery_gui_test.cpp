/*
 * Tests the gallery, a frameless window that steps through the listed pictures by buttons or as a
 * timed slideshow. The fixture adds a customer and sets it in the session itself, as these tests
 * open the gallery directly and not by way of the other windows. Pictures are filed and listed
 * first, then openGallery queues the steps and opens the window. The gallery shares its position
 * with the data module's picture query and with session.ID_info, so tests check those along with
 * the view. Slideshow ticks are made by calling the timer's handler, which spares the real waiting
 * time.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QScreen>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "database/UnitDM.h"
#include "pictures/PictureView.h"
#include "pictures/PictureWorkers.h"
#include "pictures/UnitGallery.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/PreviewedPictures.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

// The pictures of the listed records, one colour each, in list order.
const QColor colours[] = {Qt::red, Qt::green, Qt::blue};

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        dm().OpenDataBase({0, QString()}, run.folder.Path_DB());
        customer = static_cast<qint32>(addCustomer(dm(), QStringLiteral("نام"), QStringLiteral("فاميل"),
                                                   QString(), QStringLiteral("09120000001")));
        run.program->session.ID_Customer = customer;
    }

    // Files the pictures, the middle one in an older year's table whose name is stored with blanks.
    void filePictures(int count) {
        for (int i = 0; i < count; ++i) {
            // The second picture gets an earlier date but keeps its place in the list, so IDs and
            // colours share one index.
            const QString year = i == 1 ? QStringLiteral("1399") : QStringLiteral("1400");
            IDs << filePicture(dm(), customer, year + QStringLiteral("/01/01"), year, QString::number(i),
                               plainPicture(colours[i]));
        }
        // The blanks around the name mean that the gallery finds the second picture only if it
        // copes with them. The list is read after this change, so its rows carry the padded name.
        dm().ADOConnection1.Execute(
            QStringLiteral("update Image_info set TableName=' 1399 ' where TableName='1399'"));
        listPictures(dm(), customer);
    }

    TDM& dm() { return *run.program->DM; }
    TFormGallery& gallery() { return *run.program->FormGallery; }

    // Which of the pictures the gallery shows once decoded, 1 for the first; 0 for none of them.
    int shownPicture() {
        // Waits first, because the view may still be without its decoded picture. It is an EXPECT
        // since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(decodesSettled(*gallery().ImageEnDBVect1));
        const QImage& picture = gallery().ImageEnDBVect1->picture();
        for (int i = 0; i < 3; ++i)
            if (!picture.isNull() && picture.pixelColor(0, 0) == colours[i])
                return i + 1;
        return 0;
    }

    // Opens the gallery and runs the drive while it is open.
    void openGallery(std::function<void()> drive) {
        whenShown(&gallery(), std::move(drive));
        gallery().open();
    }

    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TestProgram run;
    qint32 customer = 0;
    QList<qint32> IDs;
};

}  // namespace

TEST_F(GalleryTest, OpensStoppedOnTheFirstPictureWithTheButtonsInARowOverIt) {
    filePictures(3);
    // Leaves the query on the last row, so showing the first picture proves that opening moves it
    // back.
    dm().Query_imageinfo.Last();
    openGallery([&] {
        EXPECT_TRUE(gallery().windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(gallery().geometry(), gallery().screen()->availableGeometry());
        EXPECT_EQ(shownPicture(), 1);
        EXPECT_EQ(run.program->session.ID_info, IDs[0]);
        EXPECT_DOUBLE_EQ(gallery().ImageEnDBVect1->zoom(), 100.0);
        EXPECT_FALSE(gallery().Timer1->isActive());
        EXPECT_EQ(gallery().Timer1->interval(), 3000);
        // The start and stop buttons occupy the same place, so just one of them may be visible at
        // a time.
        EXPECT_TRUE(gallery().btn3->isVisible());
        EXPECT_FALSE(gallery().btn4->isVisible());

        // Left to right: back, first, previous, start or stop, next, last.
        const int middle = gallery().width() / 2;
        // With an even width the middle is a whole pixel. The buttons follow at steps of 48: in a
        // window 1024 wide the middle is 512, back stands at 368 and last at 608.
        ASSERT_EQ(gallery().width() % 2, 0);
        const struct {
            QToolButton* button;
            int left;
            const char* hint;
        } places[] = {{gallery().btn7, middle - 144, "بازگشت"},   {gallery().btn6, middle - 96, "رديف اول"},
                      {gallery().btn5, middle - 48, "رديف قبلي"}, {gallery().btn3, middle, "شروع"},
                      {gallery().btn4, middle, "توقف"},           {gallery().btn2, middle + 48, "رديف بعدي"},
                      {gallery().btn1, middle + 96, "رديف آخر"}};
        for (const auto& place : places) {
            // The button's own y is used on both sides, so this compares only the left edge and
            // the size; the height in the window is checked two lines on.
            EXPECT_EQ(place.button->geometry(), QRect(place.left, place.button->y(), 41, 37)) << place.hint;
            EXPECT_EQ(place.button->toolTip(), QString::fromUtf8(place.hint));
            EXPECT_LT(place.button->y(), 37);
        }
        click(gallery().btn7);
    });
    EXPECT_FALSE(gallery().isVisible());
}

// Each case: buttons pressed, then ticks of the timer until the window closes. Expected: the picture
// shown after each press and each tick (0 once closed).
TEST_F(GalleryTest, StepsAndSlideshowFollowTheListToItsEnd) {
    enum Step { Next, Previous, First, Last, Start, Tick };
    // A tick closes the window only when the end was already run into. With three pictures, two
    // ticks lead to pictures 2 and 3, the third finds no further row and stays on 3, and the
    // fourth closes. Pressing last, or next while on the last row, also counts as running into the
    // end, so one tick is then enough; merely arriving on the last row by next does not count.
    const struct Case {
        const char* name;
        int pictures;
        std::vector<Step> steps;
        std::vector<int> shown;
    } cases[] = {
        {"three from the first", 3, {Start, Tick, Tick, Tick, Tick}, {1, 2, 3, 3, 0}},
        {"a single picture", 1, {Start, Tick, Tick}, {1, 1, 0}},
        {"last, then start", 3, {Last, Start, Tick}, {3, 3, 0}},
        {"next on the last row, then start", 3, {Next, Next, Next, Start, Tick}, {2, 3, 3, 3, 0}},
        {"next to the last row, then start", 3, {Next, Next, Start, Tick, Tick}, {2, 3, 3, 3, 0}},
        {"previous on the first row", 3, {Previous, Next, Previous, First}, {1, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list, so that row numbers and IDs begin again with its
        // first picture.
        IDs.clear();
        dm().ADOConnection1.Execute(QStringLiteral("delete from Image_info"));
        filePictures(c.pictures);
        std::vector<int> shown;
        // Remembers the picture seen while the window was still open, for the checks after it has
        // closed.
        int lastShown = 0;
        openGallery([&] {
            for (const Step step : c.steps) {
                switch (step) {
                    case Next:
                        click(gallery().btn2);
                        break;
                    case Previous:
                        click(gallery().btn5);
                        break;
                    case First:
                        click(gallery().btn6);
                        break;
                    case Last:
                        click(gallery().btn1);
                        break;
                    case Start:
                        click(gallery().btn3);
                        break;
                    case Tick:
                        gallery().Timer1Timer();
                        break;
                }
                // Once a tick has closed the window there is nothing to look at: lastShown keeps
                // its value and 0 is recorded.
                if (gallery().isVisible())
                    lastShown = shownPicture();
                shown.push_back(gallery().isVisible() ? shownPicture() : 0);
            }
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(gallery().Timer1->isActive());
        // The list stays on the row shown last.
        EXPECT_EQ(dm().Query_imageinfo.RecNo(), lastShown);
        EXPECT_EQ(run.program->session.ID_info, IDs[lastShown - 1]);
    }
}

TEST_F(GalleryTest, StopHaltsTheSlideshowUntilStartedAgain) {
    filePictures(2);
    openGallery([&] {
        click(gallery().btn3);
        EXPECT_TRUE(gallery().Timer1->isActive());
        EXPECT_FALSE(gallery().btn3->isVisible());
        EXPECT_TRUE(gallery().btn4->isVisible());
        click(gallery().btn4);
        EXPECT_FALSE(gallery().Timer1->isActive());
        EXPECT_TRUE(gallery().btn3->isVisible());
        EXPECT_FALSE(gallery().btn4->isVisible());
        // Starts the slideshow again and leaves while it runs, so the check after closing shows
        // that leaving stops the timer too.
        click(gallery().btn3);
        click(gallery().btn7);
    });
    EXPECT_FALSE(gallery().Timer1->isActive());
    // The next opening starts stopped.
    openGallery([&] {
        EXPECT_TRUE(gallery().btn3->isVisible());
        EXPECT_FALSE(gallery().btn4->isVisible());
        EXPECT_FALSE(gallery().Timer1->isActive());
        click(gallery().btn7);
    });
}

TEST_F(GalleryTest, AFirstRowWithoutAPictureShowsNoneFromAnEarlierOpening) {
    filePictures(1);
    openGallery([&] { EXPECT_EQ(shownPicture(), 1); });
    // Removes the pictures of that year but not their records, so the list still has its row with
    // no picture behind it. The table's name needs the quotes because it consists of digits.
    dm().ADOConnection1.Execute(QStringLiteral("delete from \"1400\""));
    openGallery([&] {
        // Waiting for the decodes makes sure that the view is empty for good and not just for the
        // moment.
        EXPECT_TRUE(decodesSettled(*gallery().ImageEnDBVect1));
        EXPECT_TRUE(gallery().ImageEnDBVect1->picture().isNull());
        EXPECT_EQ(run.program->session.ID_info, IDs[0]);
    });
}

// Photos larger than their previews: each slide shows its preview at once and the photo when decoded,
// and while the slideshow runs the next photo is decoded before its tick.
TEST_F(GalleryTest, ShowsEachPreviewAtOnceAndHasTheNextSlideReadyByItsTick) {
    const QColor shades[] = {{30, 90, 160}, {200, 170, 90}, {90, 160, 60}};
    for (int i = 0; i < 3; ++i)
        IDs << filePreviewedPicture(dm(), customer, QStringLiteral("1400/01/01"), QStringLiteral("1400"),
                                    QString::number(i), plainPicture(shades[i], QSize(2400, 1800)));
    listPictures(dm(), customer);
    openGallery([&] {
        PictureView& view = *gallery().ImageEnDBVect1;
        EXPECT_EQ(view.picture().size(), QSize(1280, 960));
        EXPECT_EQ(view.pictureSize(), QSize(2400, 1800));
        ASSERT_TRUE(decodesSettled(view));
        EXPECT_EQ(view.picture().size(), QSize(2400, 1800));
        EXPECT_DOUBLE_EQ(view.zoom(), 100.0);

        // Moving on has to replace the decoded first photo by the preview of the second, which the
        // smaller size and the new colour show.
        click(gallery().btn2);
        EXPECT_EQ(view.picture().size(), QSize(1280, 960));
        EXPECT_TRUE(looksLike(view.picture(), shades[1]));
        ASSERT_TRUE(decodesSettled(view));
        EXPECT_EQ(view.picture().size(), QSize(2400, 1800));

        click(gallery().btn3);
        // Running the events lets the gallery hand the third photo to the workers, and waitForDone
        // blocks until they have finished. This takes the place of the three seconds before a real
        // tick.
        QCoreApplication::processEvents();
        pictureWorkers().waitForDone();
        gallery().Timer1Timer();
        // There is deliberately no wait after the tick: the full size must be there at once,
        // without the preview in between.
        EXPECT_EQ(view.picture().size(), QSize(2400, 1800)) << "ready on its tick";
        EXPECT_TRUE(looksLike(view.picture(), shades[2]));
        EXPECT_EQ(run.program->session.ID_info, IDs[2]);
        click(gallery().btn7);
    });
}

// The slideshow opens at full size, as always. The list's zoom buttons work on it: after fit, each next
// picture is fitted too; a zoom chosen after that holds from picture to picture; the next opening is at
// full size again.
TEST_F(GalleryTest, ZoomButtonsWorkFromSlideToSlideAndEachOpeningStartsAtFullSize) {
    // Both pictures are 40 wide, but the second is twice as high. Where the height is the limit it
    // fits at half the zoom: in a view 600 high, about 1500 per cent for the first and 750 for the
    // second.
    for (const QSize size : {QSize(40, 40), QSize(40, 80)})
        filePicture(dm(), customer, QStringLiteral("1400/01/01"), QStringLiteral("1400"), QString(),
                    plainPicture(Qt::red, size));
    listPictures(dm(), customer);
    PictureView& view = *gallery().ImageEnDBVect1;
    // A decode that does not settle gives an invalid size, which then fails the comparison.
    const auto shown = [&] { return decodesSettled(view) ? view.picture().size() : QSize(); };
    openGallery([&] {
        EXPECT_EQ(shown(), QSize(40, 40));
        EXPECT_DOUBLE_EQ(view.zoom(), 100.0);
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(&view, &enter);
        auto* toolbar = view.findChild<QWidget*>(QStringLiteral("hoverToolbar"));
        ASSERT_TRUE(toolbar && toolbar->isVisible());
        const auto zoomButton = [&](const char* name) {
            click(toolbar->findChild<QToolButton*>(QLatin1String(name)));
        };

        zoomButton("fit");
        const double fitted = view.zoom();
        // Fitting enlarges small pictures as well, so the zoom rises far above 100 here.
        EXPECT_GT(fitted, 200.0);
        click(gallery().btn2);
        EXPECT_EQ(shown(), QSize(40, 80));
        EXPECT_NEAR(view.zoom(), fitted / 2, 2.0) << "the taller picture fitted too";

        // A zoom chosen by hand ends the fitting. Going back to the smaller picture must therefore
        // keep this number and not return to the fitted one.
        zoomButton("zoomOut");
        const double chosen = view.zoom();
        click(gallery().btn5);
        EXPECT_EQ(shown(), QSize(40, 40));
        EXPECT_DOUBLE_EQ(view.zoom(), chosen);
        click(gallery().btn7);
    });
    openGallery([&] {
        EXPECT_DOUBLE_EQ(view.zoom(), 100.0);
        click(gallery().btn7);
    });
}
