/*
 * Drives the login window through whole program runs with key presses and mouse clicks, then
 * checks what became of the window, the connection and the remembered location. A test makes a
 * TestProgram, puts any settings and archives in place, and only then calls start or logIn,
 * because the list of locations is filled from them. Answers for dialogs are queued before the
 * click that raises the question, and run.dialogs.shown keeps the texts that appeared. Tests that
 * go on to a later run make a second TestProgram.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

#include "customers/UnitMain.h"
#include "database/ArchiveFile.h"
#include "database/PasswordHash.h"
#include "database/UnitDM.h"
#include "session/RememberedLocation.h"
#include "session/UnitLogin.h"
#include "support/ServerArchive.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

// An invalid QVariant leaves its key untouched, so either value can be stored alone. The
// parameters are QVariant rather than text and number so that a test can also store an index of
// the wrong type. QSettings writes its changes when it is destroyed, so they are stored by the
// time this returns.
void setRemembered(const QVariant& path, const QVariant& index) {
    QSettings user(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvalen"),
                   QStringLiteral("Morvalen"));
    if (path.isValid())
        user.setValue(QStringLiteral("Morvalen"), path);
    if (index.isValid())
        user.setValue(QStringLiteral("Morvalen_index"), index);
}

}  // namespace

TEST(LoginWindow, LooksAsTheOperatorExpects) {
    TestProgram run;
    run.start();
    TFormLogin& form = *run.program->FormLogin;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("نرم افزار مديريت عکس"));
    EXPECT_EQ(form.size(), QSize(416, 224));
    EXPECT_EQ(form.layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.Label2->text(), QStringLiteral("کلمه عبور:"));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("مسير ديتابيس:"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("ورود"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("خروج"));
    EXPECT_EQ(form.sSpeedButton1->toolTip(), QStringLiteral("بازگشت"));
    EXPECT_EQ(form.Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Edit2->width(), 297);
    EXPECT_EQ(form.ComboBox1->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(form.ComboBox1->itemText(0), QStringLiteral("Local"));
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    // The lookup by object name returns null unless the field carries that name and sits below the
    // form, so this fixes the name as well as the pointer.
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("Edit2")), form.Edit2);

    // QApplication::focusWidget gives null while no window of the program is active, and the key
    // presses below need a widget to go to.
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.Edit2);
    // The expected Tab order from the password field is login, exit, the list, browse. The casts
    // give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* next : {static_cast<QWidget*>(form.BitBtn1), static_cast<QWidget*>(form.BitBtn2),
                          static_cast<QWidget*>(form.ComboBox1), static_cast<QWidget*>(form.sSpeedButton1)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST(LoginWindow, EnterLogsInAndHandsOverToTheMainWindow) {
    TestProgram run;
    // No account row is added here, unlike in the next test, and a password of two spaces gets in.
    // The field must still hold both spaces afterwards, so the text is neither trimmed nor cleared
    // on success.
    run.logIn(QStringLiteral("  "));
    EXPECT_TRUE(run.program->FormMain->isVisible());
    EXPECT_FALSE(run.program->FormLogin->isVisible());
    EXPECT_TRUE(run.program->DM->ADOConnection1.Connected());
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_EQ(run.program->FormLogin->Edit2->text(), QStringLiteral("  "));
}

TEST(LoginWindow, WrongPasswordEmptiesTheFieldAndTheNextTryWorks) {
    TestProgram run;
    run.start();
    {
        // Stores a password hash through a TDM of the test's own. The inner scope destroys that
        // TDM before the program logs in to the same archive.
        TDM dm(TempProgramFolder::databasePassword());
        dm.OpenDataBase({0, QString()}, run.folder.Path_DB());
        dm.Table_account.Open();
        dm.Table_account.Append();
        dm.Table_account.setField(QStringLiteral("password"), hashPassword(QStringLiteral("Sara1400")));
        dm.Table_account.Post();
    }
    TFormLogin& form = *run.program->FormLogin;
    QApplication::setActiveWindow(&form);
    // Differs from the stored password only in the case of its first letter, so the refusal also
    // shows that case counts.
    run.logIn(QStringLiteral("sara1400"));
    EXPECT_EQ(run.dialogs.shown, QStringList{QStringLiteral("كلمه عبور اشتباه ميباشد")});
    EXPECT_TRUE(form.Edit2->text().isEmpty());
    // hasFocus is true only in the active window, which is why the form was activated before this
    // try.
    EXPECT_TRUE(form.Edit2->hasFocus());
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(run.program->DM->ADOConnection1.Connected());

    // The second try uses the same window without a restart, and the mouse instead of the Enter
    // key. Focus starts on the button, so the login cannot depend on the field having it.
    form.BitBtn1->setFocus();
    form.Edit2->setText(QStringLiteral("Sara1400"));
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(run.program->FormMain->isVisible());
}

TEST(LoginWindow, RememberedPathIsOfferedAndAMissingFileEndsTheRunSilently) {
    TestProgram run;
    const QString missing = run.folder.path() + QStringLiteral("moved away.mdb");
    // Index 1 is the row after "Local", so the missing path has to come up as a second, selected
    // entry. The file is never created, and the failed login must leave the path remembered.
    setRemembered(missing, 1);
    run.start();
    TFormLogin& form = *run.program->FormLogin;
    EXPECT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form.ComboBox1->currentText(), missing);

    run.logIn();
    EXPECT_TRUE(run.program->ended());
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(RememberedLocation().path(), missing);

    TestProgram next;
    // Stored again for the second run, so this half does not rest on what the first run left in
    // the settings.
    setRemembered(missing, 1);
    next.start();
    EXPECT_EQ(next.program->FormLogin->ComboBox1->currentText(), missing);
}

TEST(LoginWindow, TypedPathIsOpenedAndRemembered) {
    TestProgram run;
    const QString other = run.folder.makeArchive(QStringLiteral("other/typed.mdb"));
    run.start();
    TFormLogin& form = *run.program->FormLogin;
    // With the text selected, the first key typed replaces "Local"; otherwise the path would be
    // added to it.
    form.ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(form.ComboBox1->lineEdit(), other);
    // Typed text belongs to no row, hence -1, and the login has to go by the text. What is
    // remembered afterwards is index 1, the row in which a later run lists the path.
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
    run.logIn();
    EXPECT_EQ(run.program->DM->ADOConnection1.archiveName(), other);
    EXPECT_EQ(RememberedLocation().path(), other);
    EXPECT_EQ(RememberedLocation().index(), 1);
}

// A server archive of the settings is offered and remembered by its name; its URI stays out of sight.
TEST(LoginWindow, ServerArchivesAreOfferedByName) {
    // Has to come before ServerArchive is made, which needs the test cluster.
    SKIP_WITHOUT_TEST_SERVER();
    const ServerArchive server;
    createArchive(server.uri(), TempProgramFolder::databasePassword());
    const QString name = QStringLiteral("آتلیه");
    TestProgram run;
    SystemSettings::addServer(run.folder.path(), {name, server.uri()});
    run.start();
    TFormLogin& form = *run.program->FormLogin;
    // An ASSERT, because the lines below use row 1 and mean nothing if it is absent.
    ASSERT_EQ(form.ComboBox1->count(), 2);
    EXPECT_EQ(form.ComboBox1->itemText(1), name);
    form.ComboBox1->setCurrentIndex(1);
    run.logIn();
    EXPECT_TRUE(run.program->FormMain->isVisible());
    EXPECT_EQ(run.program->DM->ADOConnection1.archiveName(), server.uri());
    EXPECT_EQ(RememberedLocation().path(), name);

    TestProgram next;
    SystemSettings::addServer(next.folder.path(), {name, server.uri()});
    // The remembered name must be matched with the server entry of the settings. A count of 3
    // would mean that it had been added once more as if it were a file path.
    setRemembered(name, 1);
    next.start();
    EXPECT_EQ(next.program->FormLogin->ComboBox1->count(), 2);
    EXPECT_EQ(next.program->FormLogin->ComboBox1->currentIndex(), 1);
}

TEST(LoginWindow, BrowseAndExit) {
    TestProgram run;
    run.start();
    TFormLogin& form = *run.program->FormLogin;
    run.fileDialogs.answerNext(run.folder.path() + QStringLiteral("chosen.mdb"));
    QTest::mouseClick(form.sSpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(form.ComboBox1->currentText(), run.folder.path() + QStringLiteral("chosen.mdb"));

    // The first answer declines and the run goes on, the second accepts and ends it. Both clicks
    // must ask, which makes two dialogs.
    run.dialogs.answerNext(false);
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(run.program->ended());
    run.dialogs.answerNext(true);
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(run.program->ended());
    EXPECT_EQ(run.dialogs.shown.size(), 2);
}

// Each button reached by Tab from the password field: browse, exit, login.
TEST(LoginWindow, EnterPressesTheButtonReachedByTab) {
    TestProgram run;
    run.start();
    TFormLogin& form = *run.program->FormLogin;
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Each call starts again from the password field, so the count does not depend on where the
    // last one ended: 4 Tabs reach browse, 2 reach exit and 1 reaches login.
    const auto enterAfterTabs = [&](int tabs) {
        form.Edit2->setFocus();
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };

    enterAfterTabs(4);
    EXPECT_EQ(run.fileDialogs.filters.size(), 1);
    run.dialogs.answerNext(false);
    enterAfterTabs(2);
    EXPECT_EQ(run.dialogs.shown, QStringList(QStringLiteral("آيا ميخواهيد از برنامه خارج شويد؟")));
    // Login comes last because it hides the form the other steps need.
    enterAfterTabs(1);
    EXPECT_TRUE(run.program->FormMain->isVisible());
    EXPECT_FALSE(form.isVisible());
}

TEST(LoginWindow, WrongTypeRememberedValueIsShownOnlyWithTheMarkerFile) {
    for (const bool marker : {false, true}) {
        TestProgram run;
        if (marker)
            writeFile(run.folder.path() + QStringLiteral("quenbrook.txt"), "");
        // The index is text that is no number. The path still gets its row in the list on both
        // passes, and the marker file decides only whether one message appears.
        setRemembered(QStringLiteral("/x.mdb"), QStringLiteral("not a number"));
        run.start();
        EXPECT_EQ(run.dialogs.shown.size(), marker ? 1 : 0);
        EXPECT_EQ(run.program->FormLogin->ComboBox1->count(), 2);
        EXPECT_TRUE(run.program->FormLogin->isVisible());
    }
}
