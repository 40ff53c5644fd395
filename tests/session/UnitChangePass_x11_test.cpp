#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/Program.h"
#include "customers/UnitMain.h"
#include "session/InputLanguage.h"
#include "session/UnitChangePass.h"
#include "session/UnitLogin.h"
#include "support/Modal.h"
#include "support/PdfPrintDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ServerKeyboard.h"
#include "support/TempArchive.h"
#include "support/TempVolumes.h"

using namespace morvalen;

// The language follows the fields the operator enters, not the windows that become active again.
TEST(ChangePasswordWindowOnX11, LanguageStaysEnglishWhenTheMainWindowComesBack) {
    ServerKeyboard keyboard;
    keyboard.lockGroup(0);
    TempProgramFolder folder;
    ScriptedDialogs dialogs;
    ScriptedFileDialogs fileDialogs;
    XkbInputLanguage language;
    TempVolumes volumes;
    PdfPrintDialogs printDialogs;
    Program program(Environment{folderInstallation(folder.path()), QDate(2021, 10, 28), dialogs, fileDialogs,
                                language, volumes, printDialogs});
    program.FormLogin->show();
    QTest::keyClick(program.FormLogin->Edit2, Qt::Key_Return);
    TFormMain& main = *program.FormMain;
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(main.Edit1->hasFocus());
    EXPECT_EQ(keyboard.lockedGroup(), 1u);

    TFormChangePass& change = *program.FormChangePass;
    whenShown(&change, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&change));
        EXPECT_TRUE(change.Edit1->hasFocus());
        EXPECT_EQ(keyboard.lockedGroup(), 0u);
        change.BitBtn2->click();
    });
    main.sSpeedButton7->click();
    ASSERT_FALSE(change.isVisible());

    // As a window manager does when a window closes, the focus goes back to the main window's field.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ASSERT_TRUE(main.Edit1->hasFocus());
    EXPECT_EQ(keyboard.lockedGroup(), 0u);

    // Entering the field again switches, and so does opening the window again.
    main.DBGrid1->setFocus();
    QTest::mouseClick(main.Edit1, Qt::LeftButton);
    ASSERT_TRUE(main.Edit1->hasFocus());
    EXPECT_EQ(keyboard.lockedGroup(), 1u);
    whenShown(&change, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&change));
        EXPECT_EQ(keyboard.lockedGroup(), 0u);
        change.BitBtn2->click();
    });
    main.sSpeedButton7->click();
    main.hide();
}
