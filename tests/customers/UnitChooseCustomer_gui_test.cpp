/*
 * Drives a merge through the real windows: a row of the main window is selected, the merge button
 * opens the chooser, and the test types, presses keys and clicks in it. Questions are answered by
 * scripted dialogs, whose texts are checked afterwards. The outcome is read from the windows, from
 * the owners of the picture records and from the archive's whole content.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "customers/CustomerList.h"
#include "customers/UnitChooseCustomer.h"
#include "customers/UnitMain.h"
#include "support/ArchiveContent.h"
#include "support/Modal.h"
#include "support/Pictures.h"
#include "support/TestProgram.h"
#include "support/Typing.h"

using namespace morvalen;

namespace {

// Merging from the main window: the customer shown there goes into one chosen in the customer chooser.
class MergeTest : public ::testing::Test {
protected:
    // Fills the archive through the program's own data module, then closes it before logging in,
    // so the main window starts with these rows. The three customers are expected in this order,
    // which is why tests address them as rows 0, 1 and 2.
    void SetUp() override {
        run.start();
        TDM& dm = *run.program->DM;
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        ali = addCustomer(dm, QStringLiteral("علي"), QStringLiteral("رضايي"), {},
                          QStringLiteral("09121111111"));
        sara = addCustomer(dm, QStringLiteral("سارا"), QStringLiteral("محمدي"), {},
                           QStringLiteral("09352222222"));
        mina = addCustomer(dm, QStringLiteral("مينا"), QStringLiteral("کريمي"), {},
                           QStringLiteral("09123333333"));
        // Two pictures for the first customer and one for the second, so a merge has both pictures
        // to move and one already in place.
        for (const qint64 customer : {ali, ali, sara})
            filePicture(dm, static_cast<qint32>(customer), QStringLiteral("1400/01/05"),
                        QStringLiteral("1400"), QStringLiteral("عکس"), plainPicture(Qt::red));
        dm.CloseDataBase();
        run.logIn();
    }

    TFormMain& main() { return *run.program->FormMain; }
    TFormChooseCustomer& chooser() { return *run.program->FormChooseCustomer; }
    // The whole local archive, for comparing its state before and after.
    std::map<QString, Rows> content() const { return contentOf(run.folder.localArchive()); }
    int rowsOfChooser() { return chooser().DBGrid1->model()->rowCount(); }

    // Merges the customer at a row of the main window, driving the chooser once it opens.
    void mergeRow(int row, const std::function<void()>& choose) {
        main().DBGrid1->setCurrentIndex(main().DBGrid1->model()->index(row, 0));
        // Registered before the click, since it is the click that opens the chooser.
        whenShown(&chooser(), choose);
        QTest::mouseClick(main().mergeButton, Qt::LeftButton);
    }

    // Types into the chooser's search and chooses the first customer found with Enter, as the operator does.
    void chooseTyped(const QString& typed) {
        chooser().Edit1->setFocus();
        typeText(chooser().Edit1, typed);
        // Enter in the search box leads to the grid; Enter in the grid makes the choice.
        QTest::keyClick(chooser().Edit1, Qt::Key_Return);
        QTest::keyClick(chooser().DBGrid1, Qt::Key_Return);
    }

    // Ordered by picture id, which is the order of filing: before a merge ali, ali, sara.
    QStringList ownersOfPictures() {
        return column(*run.program->DM, QStringLiteral("select Radif_Customer from Image_info order by ID"));
    }

    TestProgram run;
    qint64 ali = 0;
    qint64 sara = 0;
    qint64 mina = 0;
};

}  // namespace

TEST_F(MergeTest, AsksNamingBothThenGivesEveryPictureToTheChosenAndDeletesTheMerged) {
    mergeRow(0, [&] {
        EXPECT_EQ(chooser().windowTitle(), QStringLiteral("انتخاب مشتري"));
        EXPECT_EQ(rowsOfChooser(), 3);
        // Queued before the choice, because choosing is what brings up the question.
        run.dialogs.answerNext(true);
        chooseTyped(QStringLiteral("0935"));
    });
    EXPECT_FALSE(chooser().isVisible());
    EXPECT_EQ(run.dialogs.shown,
              QStringList{
                  QStringLiteral("آيا ميخواهيد عکسهاي علي رضايي به سارا محمدي منتقل و علي رضايي حذف شود؟")});
    EXPECT_EQ(run.dialogs.icons, std::deque{DialogIcon::Warning});
    // The two moved pictures and the one already there now have the same owner.
    EXPECT_EQ(ownersOfPictures(), QStringList(3, QString::number(sara)));
    EXPECT_EQ(main().DBGrid1->model()->rowCount(), 2);
    // The merged customer was row 0, so the next one has moved up.
    EXPECT_EQ(main().DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("سارا"));
}

// The chooser searches as the main window does: by name, family, mobile; the merged customer itself
// cannot be chosen.
TEST_F(MergeTest, TheChooserSearchesAndRefusesTheMergedCustomerItself) {
    // Two mobiles begin with 0912. The single letter finds one customer by name and stops there,
    // although another's family begins with it too.
    const struct {
        const char* typed;
        int found;
    } searches[] = {{"علي", 1}, {"کريم", 1}, {"0912", 2}, {"م", 1}, {"ناشناس", 0}};
    // Row 1 is the customer that is then searched for and chosen below, so source and target are
    // the same.
    mergeRow(1, [&] {
        for (const auto& search : searches) {
            SCOPED_TRACE(search.typed);
            chooser().Edit1->clear();
            typeText(chooser().Edit1, QString::fromUtf8(search.typed));
            EXPECT_EQ(rowsOfChooser(), search.found);
        }
        chooser().Edit1->clear();
        typeText(chooser().Edit1, QStringLiteral("سارا"));
        QTest::mouseClick(chooser().chooseButton, Qt::LeftButton);
        EXPECT_TRUE(chooser().isVisible());
        EXPECT_EQ(run.dialogs.shown, QStringList{QStringLiteral("لطفا مشتري ديگري را انتخاب کنيد")});
        QTest::mouseClick(chooser().backButton, Qt::LeftButton);
    });
    // The one message is the refusal above; the merge question never came up.
    EXPECT_EQ(run.dialogs.shown.size(), 1) << "nothing asked";
}

// However the merge is left off, nothing changes, byte for byte; a customer that another program deleted
// meanwhile is reported.
TEST_F(MergeTest, AMergeLeftOffChangesNothing) {
    // The last case really deletes a customer whom the first one chooses, so it has to stay last.
    const struct {
        const char* what;
        std::function<void()> choose;
        QStringList shown;
    } cases[] = {
        {"the question answered No",
         [&] {
             run.dialogs.answerNext(false);
             chooseTyped(QStringLiteral("مينا"));
         },
         {QStringLiteral("آيا ميخواهيد عکسهاي علي رضايي به مينا کريمي منتقل و علي رضايي حذف شود؟")}},
        {"back from the chooser", [&] { QTest::mouseClick(chooser().backButton, Qt::LeftButton); }, {}},
        {"Escape in the chooser", [&] { QTest::keyClick(chooser().DBGrid1, Qt::Key_Escape); }, {}},
        {"the chosen customer deleted by another program",
         [&] {
             // The customer is listed first and deleted through a second connection afterwards, so
             // the chooser holds a row that is gone.
             typeText(chooser().Edit1, QStringLiteral("مينا"));
             DatabaseConnection other;
             openArchive(other, run.folder.localArchive());
             other.Execute(QStringLiteral("delete from Customer where id=%1").arg(mina));
             QTest::mouseClick(chooser().chooseButton, Qt::LeftButton);
             EXPECT_TRUE(chooser().isVisible());
             // The search is repeated with the text still in the box, which now finds nobody.
             EXPECT_EQ(rowsOfChooser(), 0) << "searched anew";
             QTest::mouseClick(chooser().backButton, Qt::LeftButton);
         },
         {QStringLiteral("اين مشتري ديگر وجود ندارد")}},
    };
    for (const auto& left : cases) {
        SCOPED_TRACE(left.what);
        run.dialogs.shown.clear();
        std::map<QString, Rows> expected;
        // The content is taken after the choice because the last case changes the archive itself.
        // The fixed list of owners below covers what a choice might already have moved by then.
        mergeRow(0, [&] {
            left.choose();
            expected = content();
        });
        EXPECT_EQ(run.dialogs.shown, left.shown);
        EXPECT_EQ(content(), expected);
        EXPECT_EQ(ownersOfPictures(),
                  (QStringList{QString::number(ali), QString::number(ali), QString::number(sara)}));
    }
}
