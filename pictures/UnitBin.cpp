/*
 * Lists the binned items in a table and restores the selected one or deletes it for good. BinList
 * holds the items and the grid is only a picture of them: a grid row number is also the index
 * passed to Restore() and DeleteForGood(). The grid must therefore be refilled whenever the list
 * may have changed, which showBin() and both commands do through fillGrid().
 */
#include "pictures/UnitBin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/CommandButtons.h"
#include "ui/PictureButton.h"

namespace morvalen {

namespace {

constexpr int kPreviewHeight = 72;

QTableWidgetItem* textCell(const QString& text) {
    auto* cell = new QTableWidgetItem(text);
    // Qt::ItemIsEditable is left out, so a row can be selected but its text can't be typed over.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

// A 4:3 box, 96 by 72. The multiplication comes first because 4 / 3 alone is 1 in integer
// arithmetic.
const QSize kPreviewBox(kPreviewHeight * 4 / 3, kPreviewHeight);

QTableWidgetItem* previewCell(const QImage& preview) {
    QTableWidgetItem* cell = textCell({});
    // An item without a preview gets a blank cell.
    if (!preview.isNull())
        cell->setData(Qt::DecorationRole, QPixmap::fromImage(preview));
    return cell;
}

}  // namespace

TFormBin::TFormBin(TDM& dm, Dialogs& dialogs) : bin_(dm, dialogs) {
    setObjectName(QStringLiteral("FormBin"));
    dressWindow(this, QStringLiteral("سطل بازيافت"), QSize(900, 560));
    buildControls();
    centreOnScreen(this);
}

void TFormBin::buildControls() {
    restoreButton =
        pictureButton(this, "restoreButton", commandIcon(CommandIcon::Restore), QStringLiteral("بازگرداني"));
    deleteButton =
        pictureButton(this, "deleteButton", commandIcon(CommandIcon::Delete), QStringLiteral("حذف دائم"));
    backButton = pictureButton(this, "backButton", commandIcon(CommandIcon::Back), QStringLiteral("بازگشت"));
    auto* commands = new QHBoxLayout;
    for (QToolButton* button : {restoreButton, deleteButton, backButton})
        commands->addWidget(button);
    commands->addStretch(1);

    binGrid = new QTableWidget(0, 5, this);
    binGrid->setObjectName(QStringLiteral("binGrid"));
    binGrid->setHorizontalHeaderLabels({QStringLiteral("عکس"), QStringLiteral("نوع"),
                                        QStringLiteral("مشخصات"), QStringLiteral("زمان حذف"),
                                        QStringLiteral("حذف توسط")});
    binGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    binGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    binGrid->setIconSize(kPreviewBox);
    binGrid->verticalHeader()->hide();
    // Six pixels more than the preview, so rows are 78 high and the pictures don't touch.
    binGrid->verticalHeader()->setDefaultSectionSize(kPreviewHeight + 6);
    binGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(binGrid, 1);

    connectClicks(this, {{restoreButton, &TFormBin::restoreClick},
                         {deleteButton, &TFormBin::deleteClick},
                         {backButton, &TFormBin::backClick}});
    setBackButton(backButton);
}

void TFormBin::showBin() {
    // Comes before fillGrid(), which reads items() as it stands and doesn't refresh it.
    bin_.View();
    fillGrid();
    binGrid->setFocus();
    showModal();
}

void TFormBin::fillGrid() {
    const QList<BinnedItem>& items = bin_.items();
    // Dropping to no rows first discards the old cells and the old current row, so nothing from
    // the previous fill lingers.
    binGrid->setRowCount(0);
    binGrid->setRowCount(int(items.size()));
    for (int row = 0; row < items.size(); ++row) {
        const BinnedItem& item = items[row];
        binGrid->setItem(row, 0, previewCell(bin_.preview(item, kPreviewBox)));
        binGrid->setItem(row, 1, textCell(BinList::kindText(item)));
        binGrid->setItem(row, 2, textCell(item.title));
        binGrid->setItem(row, 3, textCell(BinList::binnedText(item)));
        binGrid->setItem(row, 4, textCell(item.binnedBy));
    }
    binGrid->resizeColumnToContents(0);
    binGrid->resizeColumnToContents(3);
    // An empty bin has no current row, so selectedRow() gives -1 and both commands return early;
    // their buttons are disabled as well.
    if (!items.isEmpty())
        binGrid->setCurrentCell(0, 0);
    restoreButton->setEnabled(!items.isEmpty());
    deleteButton->setEnabled(!items.isEmpty());
}

int TFormBin::selectedRow() const {
    return binGrid->currentRow();
}

void TFormBin::restoreClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // The row is read before this, because fillGrid() moves the selection back to the first row.
    const bool cameBack = bin_.Restore(row);
    fillGrid();
    // Keeps the selection where it was, or on the new last row: after row 4 of five items goes,
    // min(4, 3) selects row 3. When the last item goes, min(0, -1) gives -1 and no cell is
    // current.
    binGrid->setCurrentCell(std::min(row, binGrid->rowCount() - 1), 0);
    if (cameBack)
        emit restored();
}

void TFormBin::deleteClick() {
    const int row = selectedRow();
    if (row < 0)
        return;
    bin_.DeleteForGood(row);
    fillGrid();
    // Same rule as after a restore: the item that moved up into this row is selected, or else the
    // last one.
    binGrid->setCurrentCell(std::min(row, binGrid->rowCount() - 1), 0);
}

void TFormBin::backClick() {
    closeWindow();
}

}  // namespace morvalen
