/*
 * Tests the window that shows two of a customer's photos side by side: their order, the linked
 * zoom and scrolling, the swap and saving the pair to a file. The fixture files three photos of
 * different colours and sizes, then logs in. compareRows goes the whole way from the main window
 * through the customer's pictures to the compare window, queuing the steps for each window before
 * the click that opens it. Photos are decoded by workers, so tests that need the full picture wait
 * for decodesSettled first, and one holds the workers back to see the previews.
 */
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "customers/UnitMain.h"
#include "pictures/PictureView.h"
#include "pictures/UnitCompare.h"
#include "pictures/UnitImages.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/PreviewedPictures.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

// Each photo has a colour of its own, so a sampled picture tells which of them a view or a saved
// file shows.
const QColor red(220, 0, 0);
const QColor green(0, 200, 0);
const QColor blue(0, 0, 210);

// A customer's before, between and after photos, the after one of half the before one's resolution, as from
// another camera.
class CompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        TDM& dm = *run.program->DM;
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        const auto customer =
            static_cast<qint32>(addCustomer(dm, QStringLiteral("علي"), QStringLiteral("رضايي"), {}, {}));
        // The photos are filed in the order of their dates, so rows 0, 1 and 2 of the list are
        // red, green and blue. All three have sides of 4 to 3, so two of them shown at equal
        // widths have equal heights as well.
        filePreviewedPicture(dm, customer, QStringLiteral("1399/12/29"), QStringLiteral("1399"),
                             QStringLiteral("قبل"), plainPicture(red, QSize(2400, 1800)));
        filePreviewedPicture(dm, customer, QStringLiteral("1400/01/05"), QStringLiteral("1400"),
                             QStringLiteral("وسط"), plainPicture(green, QSize(600, 450)));
        filePreviewedPicture(dm, customer, QStringLiteral("1400/03/01"), QStringLiteral("1400"),
                             QStringLiteral("بعد"), plainPicture(blue, QSize(1200, 900)));
        dm.CloseDataBase();
        run.logIn();
    }

    // Opens the customer's pictures, selects the rows, and drives the compare window once the compare
    // command opens it (none when it is not to open).
    void compareRows(std::initializer_list<int> rows, const std::function<void(TFormCompare&)>& drive) {
        TFormImages& pictures = *run.program->FormImages;
        // Two windows open inside each other here. The steps for the pictures window are queued
        // before the main window's button is clicked, and those for the compare window before the
        // compare button is.
        whenShown(&pictures, [&] {
            QItemSelectionModel& selection = *pictures.DBGrid1->selectionModel();
            // Drops whatever row the window has selected by itself, so that exactly the given rows
            // count.
            selection.clearSelection();
            for (const int row : rows)
                selection.select(pictures.DBGrid1->model()->index(row, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // Without a drive the window is expected to stay closed. Should it open after all, its
            // event loop runs the timer, which records that and closes it, so the test fails
            // instead of hanging.
            if (drive)
                whenShown(compare(), [&] { drive(*compare()); });
            else
                QTimer::singleShot(0, compare(), [this] {
                    openedUnexpectedly = compare()->isVisible();
                    compare()->done(QDialog::Rejected);
                });
            QTest::mouseClick(pictures.compareButton, Qt::LeftButton);
            // Leaves the pictures window, which lets the click that opened it return.
            QTest::mouseClick(pictures.sSpeedButton1, Qt::LeftButton);
        });
        QTest::mouseClick(run.program->FormMain->sSpeedButton5, Qt::LeftButton);
    }

    TFormCompare* compare() { return run.program->FormCompare.get(); }

    // The width a view draws its picture at.
    static double shownWidth(const PictureView& view) {
        // zoom() is a percentage of the photo's own size, not of the preview's. A photo 2400 wide
        // at 25 per cent and one 1200 wide at 50 per cent both come out 600 wide, which is how the
        // tests compare unlike resolutions.
        return view.zoom() / 100.0 * view.pictureSize().width();
    }

    TestProgram run;
    bool openedUnexpectedly = false;
};

}  // namespace

TEST_F(CompareTest, OpensOnThePreviewsTheEarlierOnTheRightEachWithItsDateAndDescription) {
    HeldWorkers held;
    // If the window never opened, the checks inside the lambda would be skipped without a failure;
    // this flag catches that.
    bool opened = false;
    // The later photo's row is named first on purpose: the order of selection must not decide
    // which photo becomes the first.
    compareRows({2, 0}, [&](TFormCompare& window) {
        opened = true;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("مقايسه دو عکس"));
        EXPECT_EQ(window.firstCaption->text(), QStringLiteral("1399/12/29\nقبل"));
        EXPECT_EQ(window.secondCaption->text(), QStringLiteral("1400/03/01\nبعد"));
        // Positions are mapped to the window, as widgets with different parents cannot be compared
        // by their own x().
        const auto left = [&](QWidget* widget) { return widget->mapTo(&window, QPoint(0, 0)).x(); };
        // The second view's last pixel column is its left edge plus its width less 1; the first
        // view has to begin beyond it.
        EXPECT_GT(left(window.firstView), left(window.secondView) + window.secondView->width() - 1);
        EXPECT_GT(left(window.firstCaption), left(window.secondView));
        // The 2400 by 1800 photo has a preview 1280 wide, and 1800 * 1280 / 2400 gives the height
        // of 960. The 1200 by 900 photo is smaller than that, so its preview keeps the full size.
        EXPECT_EQ(window.firstView->picture().size(), QSize(1280, 960)) << "the stored preview";
        EXPECT_EQ(window.secondView->picture().size(), QSize(1200, 900));
        EXPECT_FALSE(window.firstView->hasFullPicture());
        // The workers must be let go before the wait below, since a held decode cannot settle.
        held.release();
        ASSERT_TRUE(decodesSettled(*window.firstView));
        ASSERT_TRUE(decodesSettled(*window.secondView));
        EXPECT_EQ(window.firstView->picture().size(), QSize(2400, 1800));
        EXPECT_TRUE(window.firstView->hasFullPicture());
        EXPECT_TRUE(window.secondView->hasFullPicture());
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

// Records of older archives have no stored preview: each picture shows, whole, once it is decoded.
TEST_F(CompareTest, PicturesWithoutPreviewsShowWholeOnceDecoded) {
    TDM& dm = *run.program->DM;
    // These two are filed after the fixture's three and become rows 3 and 4 in spite of their
    // earlier date. Their dates are equal, so the one filed first, the red one, is expected in the
    // first view.
    for (const QColor& colour : {red, blue})
        filePicture(dm, 1, QStringLiteral("1398/01/01"), QStringLiteral("1398"), QStringLiteral("قديمي"),
                    plainPicture(colour, QSize(900, 600)));
    compareRows({3, 4}, [&](TFormCompare& window) {
        for (PictureView* view : {window.firstView, window.secondView}) {
            ASSERT_TRUE(decodesSettled(*view));
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFullPicture(); }, 60000));
            EXPECT_NEAR(shownWidth(*view), view->viewport()->width(), 1.0) << "whole, fitted to the width";
        }
        EXPECT_TRUE(looksLike(window.firstView->picture(), red));
        EXPECT_TRUE(looksLike(window.secondView->picture(), blue));
    });
}

// Pictures of different resolutions show at one size on the screen: whole at first, then zoomed and
// scrolled together.
TEST_F(CompareTest, OneZoomAndOneScrollMoveBothPictures) {
    compareRows({0, 2}, [&](TFormCompare& window) {
        PictureView& first = *window.firstView;
        PictureView& second = *window.secondView;
        EXPECT_NEAR(shownWidth(first), shownWidth(second), 1.5);
        EXPECT_LE(shownWidth(first), first.viewport()->width()) << "whole";
        // A scroll range of 0 means that no part of the picture lies outside the view.
        EXPECT_EQ(first.horizontalScrollBar()->maximum(), 0);
        const double whole = shownWidth(first);

        // Each press multiplies the zoom by 1.25, so three make the picture about 1.95 times as
        // wide.
        for (int press = 0; press < 3; ++press)
            QTest::mouseClick(window.zoomInButton, Qt::LeftButton);
        EXPECT_NEAR(shownWidth(first), whole * 1.25 * 1.25 * 1.25, 1.0);
        EXPECT_NEAR(shownWidth(second), shownWidth(first), 3.0);
        // To be drawn equally wide, the photo with 1200 pixels across needs twice the zoom of the
        // one with 2400.
        EXPECT_NEAR(first.zoom() * 2, second.zoom(), 0.5) << "the second has half the pixels";

        // Scrolling the first picture has to move the second. viewMiddle() is a fraction of the
        // picture, so it can be compared between the two although their pixel sizes differ.
        first.horizontalScrollBar()->setValue(first.horizontalScrollBar()->maximum());
        first.verticalScrollBar()->setValue(0);
        EXPECT_NEAR(second.viewMiddle().width(), first.viewMiddle().width(), 0.01);
        EXPECT_NEAR(second.viewMiddle().height(), first.viewMiddle().height(), 0.01);
        // Now the second picture leads, which shows that the link works both ways. Half of the
        // scroll range puts the middle of the view at 0.5 of the height.
        second.verticalScrollBar()->setValue(second.verticalScrollBar()->maximum() / 2);
        EXPECT_NEAR(first.viewMiddle().height(), 0.5, 0.01);

        QTest::mouseClick(window.zoomOutButton, Qt::LeftButton);
        EXPECT_NEAR(shownWidth(first), whole * 1.25 * 1.25, 1.0);
        EXPECT_NEAR(shownWidth(second), shownWidth(first), 1.0);
        QTest::mouseClick(window.wholeButton, Qt::LeftButton);
        EXPECT_NEAR(shownWidth(first), whole, 0.5);
        EXPECT_NEAR(shownWidth(second), whole, 0.5);
    });
}

TEST_F(CompareTest, SwapTradesPlacesKeepingTheZoomAndThePartShown) {
    compareRows({0, 2}, [&](TFormCompare& window) {
        ASSERT_TRUE(decodesSettled(*window.firstView));
        QTest::mouseClick(window.zoomInButton, Qt::LeftButton);
        QTest::mouseClick(window.zoomInButton, Qt::LeftButton);
        // Goes to the left end, so that a swap which fell back to the middle of the picture would
        // be noticed.
        window.firstView->horizontalScrollBar()->setValue(0);
        const double width = shownWidth(*window.firstView);
        const QSizeF middle = window.firstView->viewMiddle();

        QTest::mouseClick(window.swapButton, Qt::LeftButton);
        EXPECT_EQ(window.firstCaption->text(), QStringLiteral("1400/03/01\nبعد"));
        EXPECT_EQ(window.secondCaption->text(), QStringLiteral("1399/12/29\nقبل"));
        EXPECT_TRUE(looksLike(window.firstView->picture(), blue));
        EXPECT_TRUE(looksLike(window.secondView->picture(), red));
        // The first view now holds the photo with half the pixels, so an equal width means that
        // its zoom was doubled, not carried over as a number.
        EXPECT_NEAR(shownWidth(*window.firstView), width, 1.0);
        EXPECT_NEAR(window.firstView->viewMiddle().width(), middle.width(), 0.01);
        EXPECT_NEAR(window.secondView->viewMiddle().width(), middle.width(), 0.01);
    });
}

// The saved file holds the first picture on the right and the second on the left, each with its caption
// under it; swapped, the other way round.
TEST_F(CompareTest, SaveWritesThePairSideBySideAsShown) {
    // Each row gives whether to swap before saving and the colours then expected in the right and
    // left halves of the file.
    const struct {
        bool swapped;
        QColor right;
        QColor left;
    } cases[] = {{false, red, blue}, {true, blue, red}};
    for (const auto& shown : cases) {
        SCOPED_TRACE(shown.swapped);
        // Each case saves under its own name, so the second cannot pass on the first one's file.
        const QString file = run.folder.path() + QStringLiteral("pair%1.png").arg(shown.swapped);
        compareRows({0, 2}, [&](TFormCompare& window) {
            if (shown.swapped)
                QTest::mouseClick(window.swapButton, Qt::LeftButton);
            // The name is queued before the click, since the save asks for it while the click is
            // being handled.
            run.fileDialogs.answerNext(file);
            QTest::mouseClick(window.saveButton, Qt::LeftButton);
        });
        const QImage saved(file);
        ASSERT_FALSE(saved.isNull());
        EXPECT_GT(saved.width(), saved.height());
        // Drawn at the larger photo's height of 1800 the file would exceed this limit.
        EXPECT_LT(saved.height(), 1200) << "both at the lower picture's height, 900";
        // With a file between 900 and 1200 high this row lies between 300 and 400, well inside the
        // pictures. The sample points at a quarter and three quarters of the width fall in the
        // middle of each half.
        const int pictureRow = saved.height() / 3;
        EXPECT_TRUE(looksLike(saved, shown.right, QPoint(saved.width() * 3 / 4, pictureRow)));
        EXPECT_TRUE(looksLike(saved, shown.left, QPoint(saved.width() / 4, pictureRow)));
        const auto hasText = [&](int fromX, int toX) {
            for (int y = saved.height() * 3 / 4; y < saved.height(); ++y)
                for (int x = fromX; x < toX; ++x)
                    if (qGray(saved.pixel(x, y)) < 100)
                        return true;
            return false;
        };
        EXPECT_TRUE(hasText(0, saved.width() / 2)) << "caption under the left picture";
        EXPECT_TRUE(hasText(saved.width() / 2, saved.width())) << "caption under the right picture";
    }
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

TEST_F(CompareTest, AnythingButTwoSelectedPicturesIsRefused) {
    // The first element names its type because the type of the outer list is deduced from it; a
    // bare {0, 1, 2} gives nothing to deduce from.
    for (const std::initializer_list<int> rows : {std::initializer_list<int>{1}, {0, 1, 2}}) {
        // Messages accumulate over the run, so the list is emptied to let each case see only its
        // own.
        run.dialogs.shown.clear();
        compareRows(rows, nullptr);
        EXPECT_FALSE(openedUnexpectedly);
        EXPECT_EQ(run.dialogs.shown, QStringList{QStringLiteral("لطفا دو عکس را براي مقايسه انتخاب کنيد")});
    }
}
