/*
 * Shows the activity log in a read-only table, filtered by customer code and starting day. The
 * constructor builds the controls, and both showing the window and pressing the confirm button run
 * the same handler, which turns the two fields into a filter, queries the archive and refills the
 * table.
 */
#include "session/UnitActivityLog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "database/UnitDM.h"
#include "seams/Dialogs.h"
#include "session/ActivityList.h"
#include "ui/CommandButtons.h"
#include "ui/ErrorHandler.h"
#include "ui/Look.h"

namespace morvalen {

TFormActivityLog::TFormActivityLog(TDM& dm, Dialogs& dialogs) : dm_(dm), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FormActivityLog"));
    dressWindow(this, QStringLiteral("گزارش کارها"), QSize(760, 480));
    buildControls();
    centreOnScreen(this);
}

void TFormActivityLog::buildControls() {
    Label1 = new QLabel(QStringLiteral("کد مشتري:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(QStringLiteral("از تاريخ:"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setPlaceholderText(QStringLiteral("1400/01/01"));
    BitBtn1 = commandButton(this, "BitBtn1", CommandIcon::Confirm, QStringLiteral("نمايش"));
    BitBtn2 = commandButton(this, "BitBtn2", CommandIcon::Back, QStringLiteral("بازگشت"));
    setBackButton(BitBtn2);

    // The six columns must keep the order of the cells that BitBtn1Click writes, since they are
    // matched by position alone.
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("زمان"), QStringLiteral("کاربر"),
                                        QStringLiteral("رايانه"), QStringLiteral("کار"),
                                        QStringLiteral("کد مشتري"), QStringLiteral("کد تصوير")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto* fields = new QHBoxLayout;
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, Edit1, Label2, Edit2, BitBtn1, BitBtn2})
        fields->addWidget(widget);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addWidget(DBGrid1);

    connectClicks(this,
                  {{BitBtn1, &TFormActivityLog::BitBtn1Click}, {BitBtn2, &TFormActivityLog::BitBtn2Click}});
}

// Queries again on each show, with whatever the two fields still hold, so the list is filled
// without a click.
void TFormActivityLog::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    guarded([this] { BitBtn1Click(); });
}

void TFormActivityLog::BitBtn1Click() {
    // An empty field leaves its part of the filter unset, so with both fields blank neither
    // customer nor day is set.
    ActivityFilter filter;
    if (const QString customer = Edit1->text().trimmed(); !customer.isEmpty())
        filter.customerId = customer.toLongLong();
    if (const QString day = Edit2->text().trimmed(); !day.isEmpty()) {
        filter.since = solarDayStart(day);
        // A day that cannot be read yields no value; the handler then returns before the query, so
        // the table keeps its earlier rows and the focus goes to the field to correct.
        if (!filter.since) {
            dialogs_.inform(QStringLiteral("تاريخ را به صورت 1400/01/01 وارد کنيد"));
            Edit2->setFocus();
            return;
        }
    }
    const std::vector<ShownActivity> lines = shownActivity(dm_.ADOConnection1, filter);
    // Setting the row count first drops surplus rows from a longer earlier result and makes room
    // for setItem, which needs an existing row. The table owns the new items and deletes the ones
    // they replace.
    DBGrid1->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < DBGrid1->rowCount(); ++row) {
        const ShownActivity& line = lines[static_cast<size_t>(row)];
        const QStringList cells = {line.when,   line.user,     line.computer,
                                   line.action, line.customer, line.picture};
        for (int column = 0; column < cells.size(); ++column)
            DBGrid1->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // Widths are fitted only after filling, because they depend on the cell texts.
    DBGrid1->resizeColumnsToContents();
}

void TFormActivityLog::BitBtn2Click() {
    closeWindow();
}

}  // namespace morvalen
