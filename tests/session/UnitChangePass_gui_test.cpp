#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "customers/UnitMain.h"
#include "database/UnitDM.h"
#include "session/Login.h"
#include "session/UnitChangePass.h"
#include "support/Modal.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

QString storedPassword(TestProgram& run) {
    Table& account = run.program->DM->Table_account;
    account.Open();
    return account.FieldByName(QStringLiteral("password")).toString();
}

void change(TestProgram& run, const QString& oldPassword, const QString& newPassword,
            const QString& repeated) {
    TFormChangePass& form = *run.program->FormChangePass;
    whenShown(&form, [&] {
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(form.Edit1->text().isEmpty());
        EXPECT_TRUE(form.Edit1->hasFocus());
        form.Edit1->setText(oldPassword);
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        form.Edit2->setText(newPassword);
        QTest::keyClick(form.Edit2, Qt::Key_Return);
        form.Edit3->setText(repeated);
        QTest::keyClick(form.Edit3, Qt::Key_Return);
    });
    QTest::mouseClick(run.program->FormMain->sSpeedButton7, Qt::LeftButton);
}

}  // namespace

TEST(ChangePasswordWindow, LooksAsTheOperatorExpects) {
    TestProgram run;
    run.start();
    TFormChangePass& form = *run.program->FormChangePass;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("تغير کلمه عبور"));
    EXPECT_EQ(form.size(), QSize(403, 217));
    EXPECT_EQ(form.Label1->text(), QStringLiteral("كلـــــمه عبور قديم:"));
    EXPECT_EQ(form.Label2->text(), QStringLiteral("كلــــمه عبور جديد:"));
    EXPECT_EQ(form.Label3->text(), QStringLiteral("تكرار كلمه عبور جديد:"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("ذخیره"));
    EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("بازگشت"));
    form.show();
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        {form.Label1, form.Edit1}, {form.Label2, form.Edit2}, {form.Label3, form.Edit3}};
    for (const auto& [label, field] : rows) {
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // Each label shows its whole text beside its field.
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_FALSE(label->geometry().intersects(field->geometry())) << label->text().toStdString();
        EXPECT_GT(field->width(), 100);
    }
    form.hide();
}

TEST(ChangePasswordWindow, EnterThroughTheFieldsSavesAndTheOldPasswordStaysTheLoginOne) {
    TestProgram run;
    run.logIn(QStringLiteral("  "));
    change(run, QString(), QStringLiteral(" first "), QStringLiteral("first"));
    EXPECT_EQ(run.dialogs.shown.last(), QStringLiteral("كلمه عبور به درستي تغيير كرد"));
    EXPECT_TRUE(storedPasswordMatches(storedPassword(run), QStringLiteral("first"), 21));
    EXPECT_TRUE(run.inputLanguage.activated.contains(QStringLiteral("000000409")));

    // The second change of the run still needs the password typed at the login.
    change(run, QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("second"));
    // Enter in the old-password field refuses it, and the save from the last field checks it again.
    EXPECT_EQ(run.dialogs.shown.mid(1), QStringList(2, QStringLiteral("كلمه عبور قديم صحيح نميباشد")));
    EXPECT_TRUE(storedPasswordMatches(storedPassword(run), QStringLiteral("first"), 21));
    change(run, QString(), QStringLiteral("second"), QStringLiteral("second"));
    EXPECT_TRUE(storedPasswordMatches(storedPassword(run), QStringLiteral("second"), 21));
    EXPECT_EQ(run.dialogs.shown.size(), 4);
}

TEST(ChangePasswordWindow, MismatchesKeepTheFocusAndBackWritesNothing) {
    TestProgram run;
    run.logIn();
    TFormChangePass& form = *run.program->FormChangePass;
    whenShown(&form, [&] {
        QApplication::setActiveWindow(&form);
        form.Edit1->setText(QStringLiteral("wrong"));
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        EXPECT_TRUE(form.Edit1->hasFocus());
        form.Edit1->clear();
        form.Edit2->setText(QStringLiteral("a"));
        form.Edit3->setText(QStringLiteral("b"));
        form.Edit3->setFocus();
        QTest::keyClick(form.Edit3, Qt::Key_Return);
        EXPECT_TRUE(form.Edit3->hasFocus());
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(form.Edit2->hasFocus());
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(run.program->FormMain->sSpeedButton7, Qt::LeftButton);
    EXPECT_EQ(run.dialogs.shown, (QStringList{QStringLiteral("كلمه عبور قديم صحيح نميباشد"),
                                              QStringLiteral("كلمه عبور يكسان نميباشد"),
                                              QStringLiteral("كلمه عبور يكسان نميباشد")}));
    EXPECT_TRUE(storedPassword(run).isEmpty());
    EXPECT_TRUE(run.program->DM->Table_account.IsEmpty());
}

// Back after the three fields, then save after it.
TEST(ChangePasswordWindow, EnterPressesTheButtonReachedByTab) {
    TestProgram run;
    run.logIn();
    TFormChangePass& form = *run.program->FormChangePass;
    const auto enterAfterTabs = [&](int tabs) {
        whenShown(&form, [&] {
            QApplication::setActiveWindow(&form);
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(form.isVisible());
        });
        QTest::mouseClick(run.program->FormMain->sSpeedButton7, Qt::LeftButton);
    };

    enterAfterTabs(3);
    EXPECT_TRUE(run.dialogs.shown.isEmpty());
    EXPECT_TRUE(run.program->DM->Table_account.IsEmpty());
    enterAfterTabs(4);
    EXPECT_EQ(run.dialogs.shown, QStringList(QStringLiteral("كلمه عبور به درستي تغيير كرد")));
}
