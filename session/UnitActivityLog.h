#pragma once

#include "ui/ModalWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvalen {

class Dialogs;
class TDM;

// The activity log window: who did what, newest first, of one customer or from a solar day on.
class TFormActivityLog : public ModalWindow {
    Q_OBJECT
public:
    TFormActivityLog(TDM& dm, Dialogs& dialogs);

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;  // customer ID
    QLineEdit* Edit2;  // from this solar day
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QTableWidget* DBGrid1;

    // Lists the lines the fields ask for.
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();

    TDM& dm_;
    Dialogs& dialogs_;
};

}  // namespace morvalen
