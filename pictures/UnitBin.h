#pragma once

#include "pictures/BinList.h"
#include "ui/ModalWindow.h"

class QTableWidget;
class QToolButton;

namespace morvalen {

class Dialogs;
class TDM;

// The bin: deleted pictures, with their previews, and deleted customers, newest first; each can be put
// back or deleted for good.
class TFormBin : public ModalWindow {
    Q_OBJECT
public:
    TFormBin(TDM& dm, Dialogs& dialogs);

    QToolButton* restoreButton;
    QToolButton* deleteButton;
    QToolButton* backButton;
    QTableWidget* binGrid;

    // Opens the window modally on what the bin holds now.
    void showBin();

    void restoreClick();
    void deleteClick();
    void backClick();

signals:
    // Something came back from the bin, so the lists of other windows are stale.
    void restored();

private:
    void buildControls();
    void fillGrid();
    // The current row, or -1 when the bin is empty.
    int selectedRow() const;

    BinList bin_;
};

}  // namespace morvalen
