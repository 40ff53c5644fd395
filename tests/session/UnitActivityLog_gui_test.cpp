#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "customers/UnitMain.h"
#include "database/CustomerRecords.h"
#include "database/UnitDM.h"
#include "session/UnitActivityLog.h"
#include "support/Modal.h"
#include "support/TestProgram.h"

using namespace morvalen;

namespace {

// The window's rows, each as its action and customer cells.
QStringList shownRows(const TFormActivityLog& form) {
    QStringList rows;
    for (int row = 0; row < form.DBGrid1->rowCount(); ++row)
        rows << form.DBGrid1->item(row, 3)->text() + u' ' + form.DBGrid1->item(row, 4)->text();
    return rows;
}

}  // namespace

// The main window's button opens it with every line, newest first; the customer field keeps that
// customer's lines; a day that is no solar day is refused with a message.
TEST(ActivityLogWindow, ListsTheLinesNewestFirstAndFiltersThemByCustomer) {
    TestProgram run;
    run.start();
    run.logIn();
    DatabaseConnection& connection = run.program->DM->ADOConnection1;
    const qint64 first = insertCustomer(connection, {u"a"_qs, u"b"_qs, {}, u"09120000001"_qs});
    insertCustomer(connection, {u"c"_qs, u"d"_qs, {}, u"09120000002"_qs});
    updateCustomer(connection, first, {u"a"_qs, u"e"_qs, {}, u"09120000001"_qs});
    TFormActivityLog& form = *run.program->FormActivityLog;

    QStringList all, ofFirst;
    whenShown(&form, [&] {
        all = shownRows(form);
        form.Edit1->setText(QString::number(first));
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        ofFirst = shownRows(form);
        form.Edit2->setText(u"1405/13/01"_qs);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(form.BitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(run.program->FormMain->logButton, Qt::LeftButton);

    EXPECT_EQ(all, (QStringList{u"اصلاح 1"_qs, u"ثبت 2"_qs, u"ثبت 1"_qs, u"ورود "_qs}));
    EXPECT_EQ(ofFirst, (QStringList{u"اصلاح 1"_qs, u"ثبت 1"_qs}));
    EXPECT_EQ(run.dialogs.shown, QStringList{u"تاريخ را به صورت 1400/01/01 وارد کنيد"_qs});
    EXPECT_FALSE(form.isVisible());
}
