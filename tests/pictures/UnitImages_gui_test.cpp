/*
 * Drives the window that lists a customer's pictures through the whole program, with simulated
 * clicks and keys, and checks the outcome in the widgets, the session, the database and the files
 * written. The fixture files four pictures for two of its three customers, logs in, and opens the
 * window from the main window's grid. What a dialog is to answer, and what is to happen in a
 * window, must be set up before the click or action that opens it. Pictures decode in the
 * background, so a test waits for the decodes to settle before it reads a pixel that depends on
 * one.
 */
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include "HandBuiltBlob.h"
#include "customers/UnitChooseCustomer.h"
#include "customers/UnitMain.h"
#include "pictures/PictureView.h"
#include "pictures/PictureWorkers.h"
#include "pictures/UnitAddPicture.h"
#include "pictures/UnitGallery.h"
#include "pictures/UnitImages.h"
#include "support/ArchiveContent.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/PdfPages.h"
#include "support/Pictures.h"
#include "support/PreviewedPictures.h"
#include "support/TestProgram.h"
#include "support/Typing.h"

using namespace morvalen;

namespace {

// Each colour stands for one picture of the first customer, so a single pixel tells which row the
// preview shows. The second customer's picture is blue as well: blue alone does not tell it from
// the first customer's third picture, and tests that list both also look at descriptions or
// counts.
const QColor red(220, 0, 0);
const QColor green(0, 200, 0);
const QColor blue(0, 0, 210);

// Every test starts from a fresh program and archive filled in the same order, so the tests rely
// on fixed IDs and rows: pictures 1, 2 and 4 belong to shop and 3 to other, while rows 0, 1 and 2
// of the main grid are shop, other and empty.
class PictureWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        TDM& dm = *run.program->DM;
        // The archive is filled through a connection opened by hand and closed again before logIn.
        // The tests then query DM without opening it, so they depend on logIn leaving the database
        // open.
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        // The names carry surrounding blanks on purpose: the window title and the printed captions
        // are expected with single spaces between the words.
        shop =
            static_cast<qint32>(addCustomer(dm, QStringLiteral(" علي "), QStringLiteral("رضايي "), {}, {}));
        other = static_cast<qint32>(addCustomer(dm, QStringLiteral("سارا"), QStringLiteral("محمدي"), {}, {}));
        empty = static_cast<qint32>(addCustomer(dm, QStringLiteral("مینا"), QStringLiteral("کریمی"), {}, {}));
        // The only picture dated 1399, so a search for 1400 leaves it out. Its height of 300 is
        // the base of the fitted zoom expected below, and its size is what the stored preview must
        // report.
        filePicture(dm, shop, QStringLiteral("1399/12/29"), QStringLiteral("1399"), QStringLiteral("يادگاري"),
                    plainPicture(red, QSize(400, 300)));
        filePicture(dm, shop, QStringLiteral("1400/01/05"), QStringLiteral("1400"),
                    QStringLiteral("کارت ملی"), plainPicture(green));
        // Filed between two pictures of shop, so that IDs and rows part: row 2 of shop's list is
        // picture 4, not 3.
        filePicture(dm, other, QStringLiteral("1400/02/10"), QStringLiteral("1400"), QStringLiteral("قبض"),
                    plainPicture(blue));
        filePicture(dm, shop, QStringLiteral("1400/03/01"), QStringLiteral("1400"), QStringLiteral("رسید"),
                    plainPicture(blue));
        dm.CloseDataBase();
        run.logIn();
    }

    // Opens the pictures of the customer at a row of the main window's grid and drives the window.
    void openPictures(int row, const std::function<void(TFormImages&)>& drive) {
        TFormMain& main = *run.program->FormMain;
        main.DBGrid1->setCurrentIndex(main.DBGrid1->model()->index(row, 0));
        TFormImages& form = *run.program->FormImages;
        // Set up before the click below, which opens the window. The callback holds drive and form
        // by reference, so it has to run before this method returns; the checks that tests make
        // after openPictures rely on the window being closed by then.
        whenShown(&form, [&] {
            // A widget has the focus only in the active window; without this, the tests that set
            // or check the focus would not see it.
            QApplication::setActiveWindow(&form);
            drive(form);
            // Closes the window once drive is done. A failed ASSERT inside drive returns from that
            // lambda only, so this click still follows and the window does not stay open.
            QTest::mouseClick(form.sSpeedButton1, Qt::LeftButton);
        });
        QTest::mouseClick(main.sSpeedButton5, Qt::LeftButton);
    }

    // The colour shown once the preview box has its picture: these small pictures show in full.
    static QColor preview(TFormImages& form) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a colour.
        EXPECT_TRUE(decodesSettled(*form.ImageEnDBVect1));
        return form.ImageEnDBVect1->picture().pixelColor(5, 5);
    }
    static int listed(TFormImages& form) { return form.DBGrid1->model()->rowCount(); }

    TestProgram run;
    qint32 shop = 0;
    qint32 other = 0;
    qint32 empty = 0;
};

}  // namespace

TEST_F(PictureWindowTest, ListsTheCustomersPicturesWithAFittedPreview) {
    openPictures(0, [&](TFormImages& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("تصاوير مربوط به علي رضايي"));
        EXPECT_EQ(listed(form), 3);
        EXPECT_EQ(form.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("تاريخ"));
        EXPECT_EQ(form.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("توضيحات"));
        EXPECT_TRUE(form.ImageEnDBVect1->isVisible());
        EXPECT_EQ(preview(form), red);
        // The scroll area lays out its viewport in an event after a picture decoded in the background.
        const auto fitted = [&] {
            // The zoom is a percentage of the picture's own height: a viewport 150 pixels high
            // gives 100 * 150 / 300 = 50. One point of difference is allowed for rounding.
            return std::abs(form.ImageEnDBVect1->zoom() -
                            100.0 * form.ImageEnDBVect1->viewport()->height() / 300) <= 1.0;
        };
        EXPECT_TRUE(QTest::qWaitFor(fitted, 60000));
        // The first row is current as soon as the window opens, and the session already holds its
        // record's ID.
        EXPECT_EQ(run.program->session.ID_info, 1);
    });
    EXPECT_EQ(run.program->session.ID_Customer, shop);
}

TEST_F(PictureWindowTest, NavigationKeysRefreshThePreviewButLeftAndRightDoNot) {
    openPictures(0, [&](TFormImages& form) {
        form.DBGrid1->setFocus();
        QTest::keyClick(form.DBGrid1, Qt::Key_Down);
        EXPECT_EQ(preview(form), green);
        // Three rows fit on one page, so a page down from row 1 ends on the last row.
        QTest::keyClick(form.DBGrid1, Qt::Key_PageDown);
        EXPECT_EQ(preview(form), blue);
        // Moving the cursor from code refreshes nothing: the cursor is now on the red row while
        // the box still shows blue. That makes the next check telling, since a refresh by Left or
        // Right would turn the preview red.
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(0, 0));
        QTest::keyClick(form.DBGrid1, Qt::Key_Left);
        QTest::keyClick(form.DBGrid1, Qt::Key_Right);
        EXPECT_EQ(preview(form), blue);
        // The cursor is on the first row already, so this shows that the key itself refreshes the
        // preview, even without a change of row.
        QTest::keyClick(form.DBGrid1, Qt::Key_Home);
        EXPECT_EQ(preview(form), red);
        // A click on the second column counts for the whole row.
        QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {},
                          form.DBGrid1->visualRect(form.DBGrid1->model()->index(1, 1)).center());
        EXPECT_EQ(preview(form), green);
    });
}

// Home and End in a table view normally move within the row. Starting from row 1 tells the two
// behaviours apart, as the row would then stay 1 for both keys.
TEST_F(PictureWindowTest, HomeAndEndGoFromAMiddleRowToTheFirstAndLastPicture) {
    const struct {
        Qt::Key key;
        int row;
        QColor shown;
    } cases[] = {{Qt::Key_End, 2, blue}, {Qt::Key_Home, 0, red}};
    openPictures(0, [&](TFormImages& form) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {},
                              form.DBGrid1->visualRect(form.DBGrid1->model()->index(1, 0)).center());
            // Ensures that the middle picture is shown before the key, so that the colour found
            // afterwards is the key's doing.
            ASSERT_EQ(preview(form), green);
            QTest::keyClick(form.DBGrid1, c.key);
            EXPECT_EQ(form.DBGrid1->currentIndex().row(), c.row);
            EXPECT_EQ(preview(form), c.shown);
        }
    });
}

TEST_F(PictureWindowTest, SearchListsEveryCustomersDatesThenDescriptions) {
    openPictures(0, [&](TFormImages& form) {
        form.Edit1->setFocus();
        // Checked before anything is typed: gaining the focus is what switches the keyboard
        // layout.
        EXPECT_EQ(run.inputLanguage.activated.last(), QStringLiteral("00000429"));
        // The digits typed are Persian, while the stored dates have Latin ones, so the search has
        // to match across both. It finds 1400/01/05, 1400/02/10 and 1400/03/01, the second of them
        // another customer's.
        typeText(form.Edit1, QStringLiteral("۱۴۰۰/"));
        EXPECT_EQ(listed(form), 3);
        // Typing changes the list but leaves the preview as it was: red belongs to the 1399
        // picture, which is no longer listed.
        EXPECT_EQ(preview(form), red);
        form.Edit1->clear();
        // No date contains these letters, so the search goes on to the descriptions and finds the
        // one picture of the second customer.
        typeText(form.Edit1, QStringLiteral("قب"));
        EXPECT_EQ(listed(form), 1);
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        EXPECT_TRUE(form.DBGrid1->hasFocus());
    });
}

TEST_F(PictureWindowTest, ModifyFromASearchReturnsToTheWholeListAtTheSameRow) {
    openPictures(0, [&](TFormImages& form) {
        typeText(form.Edit1, QStringLiteral("1400"));
        // Row 1 of the search result is picture 3, which belongs to the other customer. Commands
        // act on the current row, even when it was set from code and the preview has not followed.
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(1, 0));
        TFormAddPicture& editor = *run.program->FormAddPicture;
        whenShown(&editor, [&] {
            // The editor loads the stored picture in the background; its box and fields are
            // checked only once that is over.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.working(); }, 60000));
            EXPECT_EQ(editor.Edit1->text(), QStringLiteral("قبض"));
            EXPECT_TRUE(editor.ImageEnDBVect1->isVisible());
            EXPECT_EQ(editor.ImageEnDBVect1->picture().pixelColor(5, 5), blue);
            // Clk is 1 when the editor was opened to modify and 0 when it was opened to add.
            EXPECT_EQ(editor.Clk, 1);
            editor.Edit1->setText(QStringLiteral("قبض آب"));
            QTest::mouseClick(editor.sSpeedButton7, Qt::LeftButton);
            // Saving runs in the background too, and the editor closes itself afterwards: nothing
            // else here closes it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.working(); }, 60000));
        });
        QTest::mouseClick(form.sSpeedButton3, Qt::LeftButton);
        EXPECT_FALSE(editor.isVisible());
        // The search also listed three rows, so the count does not prove the return to the whole
        // list. The green preview below does: row 1 is now picture 2, where the search had the
        // blue picture 3.
        EXPECT_EQ(listed(form), 3);
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);
        EXPECT_EQ(preview(form), green);
    });
    EXPECT_EQ(run.program->session.Flag2, 2);
}

TEST_F(PictureWindowTest, DeletingTheLastRowReturnsToTheFirst) {
    openPictures(0, [&](TFormImages& form) {
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(2, 0));
        // The first answer declines the question and must leave the list as it is; the second one
        // confirms it.
        run.dialogs.answerNext(false);
        QTest::mouseClick(form.sSpeedButton4, Qt::LeftButton);
        EXPECT_EQ(listed(form), 3);
        run.dialogs.answerNext(true);
        QTest::mouseClick(form.sSpeedButton4, Qt::LeftButton);
        EXPECT_EQ(listed(form), 2);
        // The deleted row was the last, so no row takes its place and the cursor goes to the first
        // one, with its preview.
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(preview(form), red);
    });
}

TEST_F(PictureWindowTest, ACustomerWithoutPicturesHasNoPreviewAndNoCommands) {
    openPictures(2, [&](TFormImages& form) {
        EXPECT_EQ(listed(form), 0);
        EXPECT_FALSE(form.ImageEnDBVect1->isVisible());
        QTest::mouseClick(form.sSpeedButton3, Qt::LeftButton);
        QTest::mouseClick(form.sSpeedButton4, Qt::LeftButton);
        QTest::mouseClick(form.sSpeedButton5, Qt::LeftButton);
        EXPECT_FALSE(run.program->FormAddPicture->isVisible());
    });
    // Neither a question nor an error came up: the commands end before they ask anything when no
    // record is current.
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

TEST_F(PictureWindowTest, NewPictureIsSelectedAndShownAfterTheAdd) {
    const QString file = run.folder.path() + QStringLiteral("new.png");
    // PNG keeps the colour exactly, so the preview can be compared for equality after the picture
    // was stored.
    plainPicture(QColor(250, 200, 0)).save(file);
    openPictures(0, [&](TFormImages& form) {
        TFormAddPicture& editor = *run.program->FormAddPicture;
        whenShown(&editor, [&] {
            // A new record starts without a picture, so the box stays hidden until a file has been
            // chosen.
            EXPECT_FALSE(editor.ImageEnDBVect1->isVisible());
            EXPECT_EQ(editor.Clk, 0);
            run.fileDialogs.answerNext(file);
            QTest::mouseClick(editor.sSpeedButton2, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.working(); }, 60000));
            typeText(editor.Edit1, QStringLiteral("عکس تازه"));
            QTest::mouseClick(editor.sSpeedButton7, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.working(); }, 60000));
        });
        QTest::mouseClick(form.sSpeedButton2, Qt::LeftButton);
        // The new record comes last, as row 3 of four, and the list moves to it without any key or
        // click.
        EXPECT_EQ(listed(form), 4);
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), 3);
        EXPECT_EQ(preview(form), QColor(250, 200, 0));
    });
}

TEST_F(PictureWindowTest, GalleryLeavesTheListOnTheLastRowShownAndSaveWritesQuality100) {
    const QString saved = run.folder.path() + QStringLiteral("out.jpg");
    openPictures(0, [&](TFormImages& form) {
        TFormGallery& gallery = *run.program->FormGallery;
        whenShown(&gallery, [&] {
            QTest::mouseClick(gallery.btn2, Qt::LeftButton);
            QTest::mouseClick(gallery.btn7, Qt::LeftButton);
        });
        QTest::mouseClick(form.sSpeedButton5, Qt::LeftButton);
        // RecNo counts from 1 and the grid from 0, so 2 and 1 name the same record: the query and
        // the grid have to move together.
        EXPECT_EQ(run.program->DM->Query_imageinfo.RecNo(), 2);
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1);
        // The gallery moves the cursor only; the preview still shows the picture from before it
        // was opened.
        EXPECT_EQ(preview(form), red);

        run.fileDialogs.answerNext(saved);
        form.N1->trigger();
    });
    // At quality 100 the JPEG quantisation steps are all 1, so any lower quality would show as a
    // larger number.
    EXPECT_EQ(jpegQuantisation(saved), 1);
}

// Blobs of older installations in formats the writer does not produce (48-bit colour; colour with
// alpha) go back byte for byte when only the description changes.
TEST_F(PictureWindowTest, ModifyingWithoutANewFileKeepsTheStoredBlob) {
    handbuilt::RawRecord deep;
    deep.format = 8;  // ie48RGB
    deep.width = 2;
    deep.height = 1;
    // The lengths of this and the other byte strings are given because they contain zero bytes, at
    // which a plain C string would end. Two pixels of 48 bits make the 12 bytes here.
    deep.rows = QByteArray("\xFF\xFF\x00\x80\x01\x00\x34\x12\x78\x56\xBC\x9A", 12);
    handbuilt::RawRecord translucent;
    translucent.width = 1;  // ie24RGB
    translucent.height = 2;
    translucent.rows = QByteArray("\x01\x02\x03\x00\x04\x05\x06\x00", 8);
    translucent.alpha = QByteArray("\x00\x00\x00\x00\xC8\x00\x00\x00\x00", 9);
    const QByteArray blobs[] = {handbuilt::blobOf(deep), handbuilt::blobOf(translucent)};
    TDM& dm = *run.program->DM;
    qint32 IDs[2];
    // The blobs go into the table directly, not through the picture writer, which could not
    // produce them. The IDs are kept to read the same blobs back at the end.
    for (int i = 0; i < 2; ++i)
        IDs[i] = addPicture(dm.ADOConnection1, {empty, QStringLiteral("1398/01/01"), QStringLiteral("1398"),
                                                QStringLiteral("قديمي"), blobs[i]});

    openPictures(2, [&](TFormImages& form) {
        TFormAddPicture& editor = *run.program->FormAddPicture;
        // After each save the whole list is back, so the next record is still found at its own
        // row.
        for (int row = 0; row < 2; ++row) {
            form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(row, 0));
            whenShown(&editor, [&] {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.working(); }, 60000));
                editor.Edit1->setText(QStringLiteral("تازه"));
                QTest::mouseClick(editor.sSpeedButton7, Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.working(); }, 60000));
            });
            QTest::mouseClick(form.sSpeedButton3, Qt::LeftButton);
            EXPECT_FALSE(editor.isVisible());
        }
    });
    EXPECT_EQ(
        column(dm, QStringLiteral("select Description from Image_info where Radif_Customer = %1").arg(empty)),
        QStringList(2, QStringLiteral("تازه")));
    // Compares the bytes and not the decoded pixels: a picture decoded and encoded again could
    // look the same and still differ here.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ReadPictureBlob(dm.ADOConnection1, QStringLiteral("1398"), IDs[i]), blobs[i]) << i;
}

// A record whose stored table name is not a year cannot be deleted: the operator is told, and the
// record stays.
TEST_F(PictureWindowTest, ADeleteThatFailsIsReportedAndLeavesTheRecord) {
    TDM& dm = *run.program->DM;
    dm.ADOConnection1.Execute(
        QStringLiteral("insert into Image_info(Radif_Customer, DDate, TableName, Description) "
                       "values(%1, '1390/01/01', 'old pictures', 'قديمي')")
            .arg(empty));
    openPictures(2, [&](TFormImages& form) {
        ASSERT_EQ(listed(form), 1);
        EXPECT_EQ(run.dialogs.shown, QStringList{QStringLiteral("خطا در خواندن عکس")}) << "its preview";
        // The list holds questions and errors together, in order. Emptying it here leaves only
        // what the delete shows: first the question, then the failure.
        run.dialogs.shown.clear();
        run.dialogs.answerNext(true);
        QTest::mouseClick(form.sSpeedButton4, Qt::LeftButton);
        EXPECT_EQ(run.dialogs.shown, (QStringList{QStringLiteral("آيا ميخواهيد اين اطلاعات را حذف نماييد؟"),
                                                  QStringLiteral("خطا در حذف عکس")}));
        EXPECT_EQ(listed(form), 1);
    });
    EXPECT_EQ(
        column(dm, QStringLiteral("select count(*) from Image_info where Radif_Customer = %1").arg(empty)),
        QStringList{QStringLiteral("1")});
}

// A record whose stored table name is not a year has no picture to read: selecting it says so and empties
// the preview box, which would otherwise go on showing another record's picture; modify says so and opens
// no editor.
TEST_F(PictureWindowTest, ARecordThatCannotBeReadIsReportedOnSelectionAndModify) {
    run.program->DM->ADOConnection1.Execute(
        QStringLiteral("insert into Image_info(Radif_Customer, DDate, TableName, Description) "
                       "values(%1, '1390/01/01', 'old pictures', 'قديمي')")
            .arg(shop));
    const QString unreadable = QStringLiteral("خطا در خواندن عکس");
    openPictures(0, [&](TFormImages& form) {
        ASSERT_EQ(listed(form), 4);
        EXPECT_EQ(preview(form), red);
        // The record was inserted last, so End selects it. The report comes during the key press,
        // which is why no wait is needed before the check.
        QTest::keyClick(form.DBGrid1, Qt::Key_End);
        EXPECT_EQ(run.dialogs.shown, QStringList{unreadable});
        EXPECT_FALSE(form.ImageEnDBVect1->isVisible());

        TFormAddPicture& editor = *run.program->FormAddPicture;
        bool editorOpened = false;
        // Catches an editor that opens after all: the timer would fire in its event loop, note
        // that it was visible and close it, so that the test fails instead of hanging.
        QTimer::singleShot(0, &editor, [&] {
            editorOpened = editor.isVisible();
            editor.done(QDialog::Rejected);
        });
        QTest::mouseClick(form.sSpeedButton3, Qt::LeftButton);
        // When no editor opens, the timer is still pending. It has to fire here, while the local
        // variable it writes to exists.
        QCoreApplication::processEvents();
        EXPECT_FALSE(editorOpened);
        EXPECT_EQ(run.dialogs.shown, QStringList(2, unreadable));
    });
}

// A photo larger than its preview: the preview box shows the preview over the photo's geometry, and
// the photo itself only where more detail is asked for.
TEST_F(PictureWindowTest, ShowsTheStoredPreviewUntilZoomedInAndSavesTheFullPicture) {
    // Both photos have the same size, so only the colour tells which one is shown or saved.
    const QColor sea(30, 90, 160);
    const QColor sand(200, 170, 90);
    TDM& dm = *run.program->DM;
    for (const QColor& colour : {sea, sand})
        filePreviewedPicture(dm, empty, QStringLiteral("1401/01/01"), QStringLiteral("1401"),
                             QStringLiteral("بزرگ"), plainPicture(colour, QSize(2400, 1800)));
    const QString saved = run.folder.path() + QStringLiteral("full.png");
    openPictures(2, [&](TFormImages& form) {
        PictureView& view = *form.ImageEnDBVect1;
        // Read without waiting: the stored preview is there as soon as the window opens. 2400 by
        // 1800 reduced to a width of 1280 gives 1280 * 1800 / 2400 = 960 for the height.
        EXPECT_EQ(view.picture().size(), QSize(1280, 960));
        EXPECT_TRUE(looksLike(view.picture(), sea));
        EXPECT_EQ(view.pictureSize(), QSize(2400, 1800));
        // The zoom refers to the photo and not to the preview: a viewport 360 pixels high gives
        // 20, where the preview's own height of 960 would give 37.5.
        EXPECT_NEAR(view.zoom(), 100.0 * view.viewport()->height() / 1800, 1.0);
        ASSERT_TRUE(decodesSettled(view));
        EXPECT_EQ(view.picture().size(), QSize(1280, 960)) << "fitted, the preview is sharp enough";

        // A simulated click does not move the pointer into the view, so the enter event is sent by
        // hand before the button inside the view is used.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(&view, &enter);
        QTest::mouseClick(view.findChild<QToolButton*>(QStringLiteral("actualSize")), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(view.zoom(), 100.0);
        EXPECT_EQ(view.picture().size(), QSize(1280, 960)) << "the preview shows meanwhile";
        ASSERT_TRUE(decodesSettled(view));
        EXPECT_EQ(view.picture().size(), QSize(2400, 1800));
        // Replacing the preview by the photo must not change the scale: both are drawn over the
        // same 2400 by 1800 geometry.
        EXPECT_DOUBLE_EQ(view.zoom(), 100.0);

        // Asked for while the next photo shows only its preview, the save waits for the photo.
        form.DBGrid1->setFocus();
        QTest::keyClick(form.DBGrid1, Qt::Key_Down);
        // The save below proves something only if the photo is not there yet when it is asked for.
        ASSERT_EQ(view.picture().size(), QSize(1280, 960));
        run.fileDialogs.answerNext(saved);
        form.N1->trigger();
        // The file is read straight after the trigger, so the action must return only when it is
        // written. A width of 1280 would mean that the preview had been saved.
        EXPECT_EQ(QImageReader(saved).size(), QSize(2400, 1800));
        EXPECT_TRUE(looksLike(QImage(saved), sand));
    });
}

// Fitted to the box's height, photos of one shape extend past its sides alike: a step between them
// leaves the scroll bar as it is, so that only the picture repaints.
TEST_F(PictureWindowTest, SteppingBetweenPhotosOfOneShapeLeavesTheScrollBarAlone) {
    TDM& dm = *run.program->DM;
    for (const QColor& colour : {red, green})
        filePreviewedPicture(dm, empty, QStringLiteral("1401/01/01"), QStringLiteral("1401"),
                             QStringLiteral("بزرگ"), plainPicture(colour, QSize(2400, 1800)));
    openPictures(2, [&](TFormImages& form) {
        QScrollBar& bar = *form.ImageEnDBVect1->horizontalScrollBar();
        // If the whole photo fitted the box, the bar would have no range and the checks below
        // would hold without testing anything.
        ASSERT_GT(bar.maximum(), 0);
        const int middle = bar.value();
        // The signals catch a range or position that changes and then goes back, which comparing
        // the values before and after would miss. The spies start after the first layout, so they
        // count the step alone.
        QSignalSpy rangeChanges(&bar, &QScrollBar::rangeChanged);
        QSignalSpy moves(&bar, &QScrollBar::valueChanged);
        form.DBGrid1->setFocus();
        QTest::keyClick(form.DBGrid1, Qt::Key_Down);
        EXPECT_TRUE(looksLike(form.ImageEnDBVect1->picture(), green));
        EXPECT_EQ(rangeChanges.count(), 0);
        EXPECT_EQ(moves.count(), 0);
        EXPECT_EQ(bar.value(), middle);
    });
}

TEST_F(PictureWindowTest, ARecordWithoutAPreviewGetsOneWhenShown) {
    TDM& dm = *run.program->DM;
    openPictures(0, [&](TFormImages& form) {
        EXPECT_EQ(preview(form), red);
        // The preview is made and stored in the background after the picture has been shown, so
        // the window stays open until it can be read from the database.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ReadPreview(dm.ADOConnection1, 1).has_value(); }, 60000));
    });
    const StoredPreview stored = *ReadPreview(dm.ADOConnection1, 1);
    EXPECT_EQ(stored.pictureSize, QSize(400, 300));
    EXPECT_TRUE(looksLike(PicturePreview::read(stored.bytes).value_or(QImage()), red));
    // Picture 2 was in the list but never current: being listed does not create a preview.
    EXPECT_FALSE(ReadPreview(dm.ADOConnection1, 2)) << "never shown";
}

TEST_F(PictureWindowTest, AStaleDecodeNeverReplacesTheNewlySelectedPicture) {
    const QColor sea(30, 90, 160);
    TDM& dm = *run.program->DM;
    const qint32 previewed =
        filePreviewedPicture(dm, empty, QStringLiteral("1401/01/01"), QStringLiteral("1401"),
                             QStringLiteral("با پيش نمايش"), plainPicture(sea, QSize(2400, 1800)));
    filePicture(dm, empty, QStringLiteral("1401/01/02"), QStringLiteral("1401"), QStringLiteral("قديمي"),
                plainPicture(Qt::yellow, QSize(2400, 1800)));
    openPictures(2, [&](TFormImages& form) {
        PictureView& view = *form.ImageEnDBVect1;
        form.DBGrid1->setFocus();
        // The record without a preview starts its decode and is left before the decode ends.
        QTest::keyClick(form.DBGrid1, Qt::Key_Down);
        QTest::keyClick(form.DBGrid1, Qt::Key_Up);
        // First every decode has to end, then the events have to be processed so that their
        // results reach the window. Without both, the late result might not have arrived yet, and
        // the checks would pass without testing it.
        pictureWorkers().waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(run.program->session.ID_info, previewed);
        // Had the late decode won, the box would hold a yellow picture of 2400 by 1800.
        EXPECT_EQ(view.picture().size(), QSize(1280, 960));
        EXPECT_TRUE(looksLike(view.picture(), sea));
    });
}

// Shift with an arrow extends the selection, Ctrl with a click adds a row to it; the preview shows the row
// the cursor is on, and a plain click selects one row again.
TEST_F(PictureWindowTest, SeveralRowsCanBeSelectedAndThePreviewFollowsTheCursor) {
    const auto selected = [](TFormImages& form) {
        // Counts only rows selected in all their columns.
        return form.DBGrid1->selectionModel()->selectedRows().size();
    };
    const auto click = [](TFormImages& form, int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, modifiers,
                          form.DBGrid1->visualRect(form.DBGrid1->model()->index(row, 0)).center());
    };
    openPictures(0, [&](TFormImages& form) {
        form.DBGrid1->setFocus();
        QTest::keyClick(form.DBGrid1, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(selected(form), 2);
        EXPECT_EQ(preview(form), green);
        click(form, 2, Qt::ControlModifier);
        EXPECT_EQ(selected(form), 3);
        EXPECT_EQ(preview(form), blue);
        click(form, 0, Qt::NoModifier);
        EXPECT_EQ(selected(form), 1);
        EXPECT_EQ(preview(form), red);
        // The query follows the cursor as well: row 0 is record 1.
        EXPECT_EQ(run.program->DM->Query_imageinfo.RecNo(), 1);
    });
}

TEST_F(PictureWindowTest, MoveGivesThePictureToTheChosenCustomerAndListsWhatIsLeft) {
    TDM& dm = *run.program->DM;
    openPictures(0, [&](TFormImages& form) {
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(1, 0));
        TFormChooseCustomer& chooser = *run.program->FormChooseCustomer;
        whenShown(&chooser, [&] {
            // Part of the family name is enough and matches the second customer alone, so the
            // choice is clear without selecting a row.
            typeText(chooser.Edit1, QStringLiteral("محمد"));
            ASSERT_EQ(chooser.DBGrid1->model()->rowCount(), 1);
            QTest::mouseClick(chooser.chooseButton, Qt::LeftButton);
        });
        form.moveAction->trigger();
        EXPECT_EQ(listed(form), 2);
        EXPECT_EQ(form.DBGrid1->currentIndex().row(), 1) << "the row the moved picture was on";
        // Picture 2 has left the list, so the rows are now pictures 1 and 4, and row 1 is the blue
        // one.
        EXPECT_EQ(preview(form), blue);
    });
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    // By ID the owners were shop, shop, other, shop; only the second has changed.
    EXPECT_EQ(column(dm, QStringLiteral("select Radif_Customer from Image_info order by ID")),
              (QStringList{QString::number(shop), QString::number(other), QString::number(other),
                           QString::number(shop)}));
}

// A picture that another program deleted while the chooser was open is reported, and nothing moves.
TEST_F(PictureWindowTest, AMoveOfAPictureDeletedMeanwhileIsReported) {
    TDM& dm = *run.program->DM;
    openPictures(0, [&](TFormImages& form) {
        form.DBGrid1->setCurrentIndex(form.DBGrid1->model()->index(1, 0));
        TFormChooseCustomer& chooser = *run.program->FormChooseCustomer;
        whenShown(&chooser, [&] {
            typeText(chooser.Edit1, QStringLiteral("سارا"));
            // A second connection to the same archive plays the other program. It deletes the
            // picture of row 1 after the move has begun and before the customer is chosen.
            DatabaseConnection another;
            openArchive(another, run.folder.localArchive());
            another.Execute(QStringLiteral("delete from Image_info where ID=2"));
            QTest::mouseClick(chooser.chooseButton, Qt::LeftButton);
        });
        form.moveAction->trigger();
        // The list is read again although the move failed, so the deleted picture no longer shows.
        EXPECT_EQ(listed(form), 2);
    });
    EXPECT_EQ(run.dialogs.shown, QStringList{QStringLiteral("اين عکس ديگر وجود ندارد")});
    // Pictures 1, 3 and 4 are left, each with its former owner.
    EXPECT_EQ(column(dm, QStringLiteral("select Radif_Customer from Image_info order by ID")),
              (QStringList{QString::number(shop), QString::number(other), QString::number(shop)}));
}

// The contact sheet holds the pictures listed now, a search's too, under the customer's name and today's
// date; printed through the print dialog on the paper set, or saved as PDF under the name chosen.
TEST_F(PictureWindowTest, AContactSheetHoldsThePicturesListedNow) {
    const QString printed = run.folder.path() + QStringLiteral("printed.pdf");
    // Has no extension: the file is expected under this name with .pdf added.
    const QString saved = run.folder.path() + QStringLiteral("saved");
    run.printDialogs.outputPath = printed;
    const struct {
        const char* command;
        std::function<void(TFormImages&)> give;
        QString file;
    } cases[] = {
        {"print", [](TFormImages& form) { QTest::mouseClick(form.printButton, Qt::LeftButton); }, printed},
        {"pdf",
         [&](TFormImages& form) {
             run.fileDialogs.answerNext(saved);
             form.pdfSheetAction->trigger();
         },
         saved + QStringLiteral(".pdf")},
    };
    openPictures(0, [&](TFormImages& form) {
        // Lists pictures 2, 3 and 4. The third is another customer's, yet the sheet still bears
        // the name of the customer whose window is open.
        typeText(form.Edit1, QStringLiteral("1400"));
        ASSERT_EQ(listed(form), 3);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.command);
            c.give(form);
            const QString text = pdfText(c.file);
            for (const QString& expected :
                 {QStringLiteral("علي رضايي"), QStringLiteral("1400/08/06"), QStringLiteral("کارت ملی"),
                  QStringLiteral("قبض"), QStringLiteral("رسید")})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n"
                                                     << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("يادگاري"))) << "a picture not listed";
            EXPECT_EQ(pdfPageCount(c.file), 1);
        }
    });
    // Both commands have run, but only printing goes through the print dialog; saving as PDF asks
    // for a file name alone.
    EXPECT_EQ(run.printDialogs.opened, 1);
    EXPECT_EQ(run.printDialogs.paper, QPageSize::A4);
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
}

// A sheet longer than a page goes on over pages, the last picture on the last.
TEST_F(PictureWindowTest, ALongContactSheetRunsOverPages) {
    TDM& dm = *run.program->DM;
    // The numbers make each description findable, and 30 pictures are more than one page holds.
    for (int i = 1; i <= 30; ++i)
        filePicture(dm, empty, QStringLiteral("1400/04/01"), QStringLiteral("1400"),
                    QStringLiteral("عکس %1").arg(i), plainPicture(i % 2 ? red : green));
    const QString file = run.folder.path() + QStringLiteral("long.pdf");
    run.printDialogs.outputPath = file;
    openPictures(2, [&](TFormImages& form) {
        ASSERT_EQ(listed(form), 30);
        QTest::mouseClick(form.printButton, Qt::LeftButton);
    });
    const int pages = pdfPageCount(file);
    // The exact number depends on the layout, so only the overflow is required; the last page is
    // then looked up by the number found.
    EXPECT_GE(pages, 2);
    EXPECT_TRUE(pdfText(file, pages).contains(QStringLiteral("عکس 30")));
}

// The picture of the current record on one page, under its own customer's name, its date and its
// description, also when a search has listed another customer's record; the preview box shows it too.
TEST_F(PictureWindowTest, TheCurrentPicturePrintsWithItsOwnCaption) {
    const struct {
        QString search;
        QColor colour;
        QStringList caption;
    } cases[] = {
        {QString(),
         red,
         {QStringLiteral("علي رضايي"), QStringLiteral("1399/12/29"), QStringLiteral("يادگاري")}},
        {QStringLiteral("قب"),
         blue,
         {QStringLiteral("سارا محمدي"), QStringLiteral("1400/02/10"), QStringLiteral("قبض")}},
    };
    openPictures(0, [&](TFormImages& form) {
        int round = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.caption.last().toStdString());
            typeText(form.Edit1, c.search);
            // Each round has its own file, so a print that fails cannot be hidden by the file of
            // the round before.
            const QString file = run.folder.path() + QStringLiteral("picture-%1.pdf").arg(round++);
            run.printDialogs.outputPath = file;
            form.printPictureAction->trigger();
            // Typing a search leaves the preview alone, so in the second round it is the print
            // action that brings the blue picture into the box.
            EXPECT_EQ(preview(form), c.colour);
            const QString text = pdfText(file);
            for (const QString& expected : c.caption)
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n"
                                                     << text.toStdString();
            EXPECT_EQ(pdfPageCount(file), 1);
            const QImage page = pdfPage(file, 1, 30);
            // The point, halfway across and a third of the way down the page, lies within the
            // printed picture and away from the caption.
            EXPECT_TRUE(looksLike(page, c.colour, QPoint(page.width() / 2, page.height() / 3)));
        }
    });
}

// A PDF that cannot be written is reported, and a cancelled print dialog prints nothing.
TEST_F(PictureWindowTest, APdfThatCannotBeWrittenIsReportedAndACancelledPrintWritesNothing) {
    openPictures(0, [&](TFormImages& form) {
        run.fileDialogs.answerNext(run.folder.path() + QStringLiteral("no such folder/sheet.pdf"));
        form.pdfSheetAction->trigger();
        // No output path was set in this test, so the print dialog counts as cancelled.
        form.printPictureAction->trigger();
    });
    // One message for two commands: the PDF that could not be written is reported, the cancelled
    // print is not.
    EXPECT_EQ(run.dialogs.shown, QStringList{QStringLiteral("خطا در ذخيره سازي")});
    EXPECT_EQ(run.printDialogs.opened, 1);
    // The missing folder is not created on the way to the error.
    EXPECT_FALSE(QFileInfo::exists(run.folder.path() + QStringLiteral("no such folder")));
}
