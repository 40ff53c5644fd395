/*
 * Drives the bin window with simulated clicks and checks both what its grid lists and what the
 * archive's tables hold afterwards. The fixture fills the archive through the program's own data
 * module and only then logs in, so the main window starts on a prepared bin. Each test hands its
 * steps to inBin, which queues them, opens the window and leaves it by the back button. Answers to
 * questions are queued before the click that asks them, and the texts of the messages gather in
 * run.dialogs.shown, which the tests compare once the window has closed.
 */
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "customers/UnitMain.h"
#include "database/RecycleBin.h"
#include "pictures/PicturePreview.h"
#include "pictures/UnitBin.h"
#include "support/ArchiveContent.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

// The bin window, opened from the main window on a bin holding one customer and, binned after it, one
// picture of another customer.
class BinWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        TDM& dm = *run.program->DM;
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        ali = addCustomer(dm, QStringLiteral("علي"), QStringLiteral("رضايي"), {},
                          QStringLiteral("09121111111"));
        sara = addCustomer(dm, QStringLiteral("سارا"), QStringLiteral("محمدي"), {},
                           QStringLiteral("09352222222"));
        picture = filePicture(dm, static_cast<qint32>(sara), QStringLiteral("1400/01/05"),
                              QStringLiteral("1400"), QStringLiteral("پيش از درمان"), plainPicture(Qt::red));
        // The listing test looks for this stored preview as the decoration in column 0 of the
        // picture's row.
        StorePreview(dm.ADOConnection1, picture, PicturePreview::make(plainPicture(Qt::red)));
        // The customer goes into the bin before the picture. The list shows the newest first, so
        // the picture is row 0 and the customer row 1, and the tests address the rows by these
        // numbers.
        binCustomer(dm.ADOConnection1, ali);
        DeletePicture(dm.ADOConnection1, picture, static_cast<qint32>(sara), QStringLiteral("1400"));
        dm.CloseDataBase();
        run.logIn();
    }

    TFormMain& main() { return *run.program->FormMain; }
    TFormBin& bin() { return *run.program->FormBin; }
    // QTableWidget::item gives null for a cell without an item, so check the row count before
    // asking for a cell.
    QString cell(int row, int column) { return bin().binGrid->item(row, column)->text(); }
    int customersListed() { return main().DBGrid1->model()->rowCount(); }
    // The leading :: reaches the support function; a plain call would find this one-argument
    // member and not compile.
    QStringList column(const QString& sql) { return ::column(*run.program->DM, sql); }

    // Opens the bin from the main window, drives it, and leaves it through its back button.
    void inBin(const std::function<void()>& drive) {
        // The steps are queued before the click, because the click that opens the window returns
        // only after the window has closed.
        whenShown(&bin(), [&] {
            drive();
            QTest::mouseClick(bin().backButton, Qt::LeftButton);
        });
        QTest::mouseClick(main().binButton, Qt::LeftButton);
    }

    TestProgram run;
    qint64 ali = 0;
    qint64 sara = 0;
    qint32 picture = 0;
};

}  // namespace

TEST_F(BinWindowTest, ListsNewestFirstWithThePicturesPreview) {
    inBin([&] {
        EXPECT_EQ(bin().windowTitle(), QStringLiteral("سطل بازيافت"));
        // A failed ASSERT leaves this lambda only. It keeps cell() from reading rows that do not
        // exist, and inBin still clicks the back button.
        ASSERT_EQ(bin().binGrid->rowCount(), 2);
        EXPECT_EQ(cell(0, 1), QStringLiteral("عکس"));
        EXPECT_EQ(cell(0, 2), QStringLiteral("1400/01/05 پيش از درمان"));
        EXPECT_FALSE(bin().binGrid->item(0, 0)->data(Qt::DecorationRole).isNull());
        EXPECT_EQ(cell(1, 1), QStringLiteral("مشتري"));
        EXPECT_EQ(cell(1, 2), QStringLiteral("علي رضايي"));
        EXPECT_TRUE(bin().binGrid->item(1, 0)->data(Qt::DecorationRole).isNull());
        EXPECT_TRUE(cell(1, 3).startsWith(QStringLiteral("14")));
        EXPECT_TRUE(cell(1, 4).contains(u'@'));
    });
}

// Restoring puts the item back where the other windows find it; deleting for good asks first.
TEST_F(BinWindowTest, RestoresAndDeletesForGood) {
    inBin([&] {
        // The test selects no row itself, so the button acts on the window's own choice, the
        // picture in row 0.
        QTest::mouseClick(bin().restoreButton, Qt::LeftButton);
        EXPECT_EQ(column(QStringLiteral("select ID from Image_info")), QStringList{QString::number(picture)});
        EXPECT_EQ(bin().binGrid->rowCount(), 1);

        run.dialogs.answerNext(false);
        QTest::mouseClick(bin().deleteButton, Qt::LeftButton);
        EXPECT_EQ(bin().binGrid->rowCount(), 1) << "No keeps it";
        run.dialogs.answerNext(true);
        QTest::mouseClick(bin().deleteButton, Qt::LeftButton);
        EXPECT_EQ(bin().binGrid->rowCount(), 0);
        EXPECT_FALSE(bin().restoreButton->isEnabled());
    });
    // The question appears twice, once for the No and once for the Yes; restoring the picture
    // added no message.
    EXPECT_EQ(run.dialogs.shown, QStringList(2, QStringLiteral("آيا ميخواهيد اين مورد براي هميشه حذف شود؟")));
    EXPECT_TRUE(column(QStringLiteral("select id from Customer_bin")).isEmpty());
    // Only the customer who was never binned is left.
    EXPECT_EQ(customersListed(), 1);
}

// A customer whose mobile number someone else took meanwhile comes back without it, and says so; an item
// that another workstation took out of the bin meanwhile is told, and the list read again.
TEST_F(BinWindowTest, TellsOfATakenMobileNumberAndOfAnItemGoneMeanwhile) {
    // Takes the number the binned customer had, so restoring that customer meets a conflict.
    const qint64 other = addCustomer(*run.program->DM, QStringLiteral("مينا"), QStringLiteral("کريمي"), {},
                                     QStringLiteral("09121111111"));
    inBin([&] {
        // A second connection to the same archive plays the other workstation: it removes the
        // picture's entry while the open grid still lists it.
        DatabaseConnection elsewhere;
        openArchive(elsewhere, run.folder.localArchive());
        deleteFromBin(elsewhere, BinnedItem::Kind::Picture, picture);
        // This restore fails on the missing entry. The list is read again, and the customer moves
        // up from row 1 to row 0, where the second click finds it.
        QTest::mouseClick(bin().restoreButton, Qt::LeftButton);
        EXPECT_EQ(bin().binGrid->rowCount(), 1);
        EXPECT_EQ(cell(0, 2), QStringLiteral("علي رضايي"));
        QTest::mouseClick(bin().restoreButton, Qt::LeftButton);
        EXPECT_EQ(bin().binGrid->rowCount(), 0);
    });
    EXPECT_EQ(run.dialogs.shown,
              (QStringList{QStringLiteral("اين مورد ديگر قابل بازگرداني نيست"),
                           QStringLiteral("مشتري بدون شماره موبايل 09121111111 بازگردانده شد، زيرا اين شماره "
                                          "اکنون از آن مشتري شماره %1 است.")
                               .arg(other)}));
    EXPECT_EQ(customersListed(), 3) << "the main list shows the customer back";
}
