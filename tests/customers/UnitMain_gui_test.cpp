/*
 * Drives the main window with simulated keys and clicks, then checks the grid, the dialogs shown
 * and whether the program has ended. The fixture writes six customers and logs in before each
 * test, so the row numbers and counts below rest on those six. Answers to questions are queued in
 * run.dialogs, and work inside a second window is handed to whenShown; both must come before the
 * click that needs them, because that click returns only after the second window has closed.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "backup/UnitRestore.h"
#include "customers/UnitAddCustomer.h"
#include "customers/UnitMain.h"
#include "database/UnitDM.h"
#include "support/Customers.h"
#include "support/Modal.h"
#include "support/TestProgram.h"
#include "support/Typing.h"
#include "update/UnitAB.h"

using namespace morvalen;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        run.start();
        TDM& dm = *run.program->DM;
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        // Customer i lands on grid row i - 1: for i = 4 that is row 3, with فاميل4 and mobile
        // 09120000004. The phone stays empty for all six.
        for (int i = 1; i <= 6; ++i)
            addCustomer(dm, QStringLiteral("نام%1").arg(i), QStringLiteral("فاميل%1").arg(i), QString(),
                        QStringLiteral("0912000000%1").arg(i));
        dm.CloseDataBase();
        run.logIn();
    }

    TFormMain& form() { return *run.program->FormMain; }
    QTableView* grid() { return form().DBGrid1; }
    QString gridText(int row, int column) { return grid()->model()->index(row, column).data().toString(); }

    TestProgram run;
};

}  // namespace

TEST_F(MainWindowTest, ListsTheCustomersUnderItsSearchRow) {
    EXPECT_EQ(form().windowTitle(), QStringLiteral("نرم افزار مديريت عکس"));
    EXPECT_EQ(form().size(), QSize(1017, 586));
    EXPECT_EQ(form().Label1->text(), QStringLiteral("جستجو:"));
    const QStringList hints = {QStringLiteral("مشتري جديد"),       QStringLiteral("اصلاح اطلاعات مشتري"),
                               QStringLiteral("حذف مشتري"),        QStringLiteral("تغير کلمه عبور"),
                               QStringLiteral("درباره نرم افزار"), QStringLiteral("خروج از برنامه")};
    // The hints are listed from right to left, starting beside the search box. QRect::right() is
    // left + width - 1, so a button at 100 that is 30 wide ends at 129 and may touch a neighbour
    // starting at 130, but not overlap it.
    int previousRight = form().Edit1->geometry().left();
    for (const QString& hint : hints) {
        QToolButton* button = nullptr;
        for (QToolButton* candidate : form().findChildren<QToolButton*>())
            if (candidate->toolTip() == hint)
                button = candidate;
        ASSERT_NE(button, nullptr) << hint.toStdString();
        EXPECT_LT(button->geometry().right(), previousRight) << hint.toStdString();
        previousRight = button->geometry().left();
    }
    const QStringList titles = {QStringLiteral("نام"), QStringLiteral("فاميلي"), QStringLiteral("تلفن"),
                                QStringLiteral("موبايل")};
    const int widths[] = {310, 309, 171, 154};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid()->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
        EXPECT_EQ(grid()->columnWidth(column), widths[column]);
    }
    EXPECT_EQ(grid()->model()->rowCount(), 6);
    EXPECT_EQ(gridText(0, 0), QStringLiteral("نام1"));
    EXPECT_EQ(grid()->currentIndex().row(), 0);
}

TEST_F(MainWindowTest, TypingSearchesOnEveryKeyAndEnterMovesToTheGrid) {
    // A widget gets keyboard focus only in the active window, and it is the focus that should
    // switch the input language checked below.
    QApplication::setActiveWindow(&form());
    form().Edit1->setFocus();
    EXPECT_EQ(run.inputLanguage.activated.last(), QStringLiteral("00000429"));
    typeText(form().Edit1, QStringLiteral("فاميل4"));
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(gridText(0, 1), QStringLiteral("فاميل4"));
    // Leaves فاميل, which all six family names contain, so the full list returns.
    QTest::keyClick(form().Edit1, Qt::Key_Backspace);
    EXPECT_EQ(grid()->model()->rowCount(), 6);
    QTest::keyClick(form().Edit1, Qt::Key_Return);
    EXPECT_TRUE(grid()->hasFocus());
}

TEST_F(MainWindowTest, ASearchRedrawsTheGridOnceAndAClosedArchiveEmptiesIt) {
    // Attached after the grid was filled, so it counts only the resets that the one typed key
    // causes.
    QSignalSpy resets(grid()->model(), &QAbstractItemModel::modelReset);
    typeText(form().Edit1, QStringLiteral("1"));
    EXPECT_EQ(resets.count(), 1);
    // Every mobile number here contains a 1, as in 0912, so a single row also shows that the
    // search does not look for text anywhere inside that column.
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(grid()->currentIndex().row(), 0);

    run.program->DM->CloseDataBase();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid()->model()->rowCount(), 0);
}

TEST_F(MainWindowTest, DeletePositionsTheGridOnTheRowBefore) {
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // table. Row 4 counts from 0, RecNo from 1, hence 5.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(4, 0)).center());
    EXPECT_EQ(run.program->DM->Query_Customer.RecNo(), 5);
    run.dialogs.answerNext(true);
    QTest::mouseClick(form().sSpeedButton4, Qt::LeftButton);
    EXPECT_EQ(grid()->model()->rowCount(), 5);
    EXPECT_EQ(grid()->currentIndex().row(), 3);
    EXPECT_EQ(gridText(4, 0), QStringLiteral("نام6"));
}

TEST_F(MainWindowTest, CancelledEditorLeavesTheSearchResultAndNewCustomerIsAdded) {
    typeText(form().Edit1, QStringLiteral("نام"));
    grid()->setCurrentIndex(grid()->model()->index(2, 0));
    TFormAddCustomer& editor = *run.program->FormAddCustomer;
    whenShown(&editor, [&] {
        EXPECT_EQ(editor.Edit1->text(), QStringLiteral("نام3"));
        EXPECT_EQ(editor.Edit4->text(), QStringLiteral("09120000003"));
        QTest::mouseClick(editor.BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(form().sSpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(run.program->session.Flag, 2);

    // The editor object is the same one that just showed customer 3, so the empty name proves that
    // the field is cleared for a new customer.
    whenShown(&editor, [&] {
        EXPECT_TRUE(editor.Edit1->text().isEmpty());
        EXPECT_TRUE(editor.Edit1->hasFocus());
        typeText(editor.Edit1, QStringLiteral("مینا"));
        QTest::keyClick(editor.Edit1, Qt::Key_Return);
        typeText(editor.Edit2, QStringLiteral("کریمی"));
        QTest::keyClick(editor.Edit2, Qt::Key_Return);
        QTest::keyClick(editor.Edit3, Qt::Key_Return);
        // The first character is a Persian zero, which the field drops: ten digits remain. Home
        // and an ASCII 0 then complete the number as 09351234567, and Return in this last field
        // saves.
        typeText(editor.Edit4, QStringLiteral("۰9351234567"));
        EXPECT_EQ(editor.Edit4->text(), QStringLiteral("9351234567"));
        QTest::keyClick(editor.Edit4, Qt::Key_Home);
        typeText(editor.Edit4, QStringLiteral("0"));
        QTest::keyClick(editor.Edit4, Qt::Key_Return);
    });
    QTest::mouseClick(form().sSpeedButton2, Qt::LeftButton);
    EXPECT_FALSE(editor.isVisible());
    // Six and the new one. مینا does not contain نام, so the grid now goes beyond the search
    // result although the search text stays in its box.
    EXPECT_EQ(grid()->model()->rowCount(), 7);
    EXPECT_EQ(gridText(6, 0), QStringLiteral("مینا"));
    EXPECT_EQ(gridText(6, 3), QStringLiteral("09351234567"));
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(form().Edit1->text(), QStringLiteral("نام"));
}

TEST_F(MainWindowTest, EditorRefusalsKeepTheWindowOpenWithTheirFocus) {
    TFormAddCustomer& editor = *run.program->FormAddCustomer;
    whenShown(&editor, [&] {
        QApplication::setActiveWindow(&editor);
        editor.Edit1->setText(QStringLiteral("کسی"));
        // The mobile number is still empty, which brings the first refusal; focus stays where the
        // number is missing.
        QTest::keyClick(editor.Edit4, Qt::Key_Return);
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(editor.Edit4->hasFocus());
        // This number already belongs to customer 2, so the new name does not help and the second
        // refusal follows.
        editor.Edit4->setText(QStringLiteral("09120000002"));
        QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(editor.Edit1->hasFocus());
        EXPECT_EQ(editor.Edit1->selectedText(), QStringLiteral("کسی"));
        QTest::mouseClick(editor.BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(form().sSpeedButton2, Qt::LeftButton);
    EXPECT_EQ(run.dialogs.shown,
              (QStringList{QStringLiteral("لطفا شماره موبايل را وارد کنيد"),
                           QStringLiteral("اين اطلاعات قبلا ثبت شده است لطفا بيشتر دقت نماييد")}));
    EXPECT_EQ(grid()->model()->rowCount(), 6);
}

TEST_F(MainWindowTest, ExitEndsTheProgramOnlyAfterYes) {
    run.dialogs.answerNext(false);
    QTest::mouseClick(form().sSpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(run.program->ended());
    run.dialogs.answerNext(true);
    // Yes to leaving, then no to the backup question that follows.
    run.dialogs.answerNext(false);
    QTest::mouseClick(form().sSpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(run.program->ended());
}

// The window manager's close asks the same questions as the exit command.
TEST_F(MainWindowTest, TheWindowManagersCloseAsksTheExitQuestions) {
    run.dialogs.answerNext(false);
    EXPECT_FALSE(form().close());
    QCoreApplication::processEvents();
    EXPECT_EQ(run.dialogs.shown.size(), 1);
    EXPECT_FALSE(run.program->ended());
    run.dialogs.answerNext(true);
    run.dialogs.answerNext(false);
    form().close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(run.program->ended());
}

TEST_F(MainWindowTest, ExitThroughTheBackupWindowEndsWhenItCloses) {
    TFormRestore& backup = *run.program->FormRestore;
    whenShown(&backup, [&] {
        // While the backup window is open the program must still run, although both questions were
        // answered yes.
        EXPECT_FALSE(run.program->ended());
        QTest::mouseClick(backup.BitBtn2, Qt::LeftButton);
    });
    run.dialogs.answerNext(true);
    run.dialogs.answerNext(true);
    QTest::mouseClick(form().sSpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(run.program->ended());
    EXPECT_EQ(run.dialogs.shown.last(), QStringLiteral("آيا ميخواهيد از برنامه پشتيبان تهيه کنيد؟"));
}

TEST_F(MainWindowTest, AboutOpensTheAboutWindow) {
    TFormAB& about = *run.program->FormAB;
    // Without this flag the test would pass even if the window never opened, as the callback would
    // simply not run.
    bool shown = false;
    whenShown(&about, [&] {
        shown = true;
        about.closeWindow();
    });
    QTest::mouseClick(form().sSpeedButton6, Qt::LeftButton);
    EXPECT_TRUE(shown);
}
