#pragma once

#include <optional>

#include "customers/CustomerChoice.h"
#include "ui/ModalWindow.h"

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace morvalen {

class DataSource;
class Dialogs;
class InputLanguage;
class TDM;

// Picks a customer from the whole list, searched as in the main window: the customer a picture moves to,
// or another customer merges into.
class TFormChooseCustomer : public ModalWindow {
    Q_OBJECT
public:
    TFormChooseCustomer(TDM& dm, Dialogs& dialogs, InputLanguage& inputLanguage);

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* chooseButton;
    QToolButton* backButton;
    QTableView* DBGrid1;
    DataSource* DataSource1;

    // Opens the window modally on every customer; the customer chosen, or nothing when the operator went
    // back. The excluded customer (the one the choice is for) cannot be chosen.
    std::optional<NamedCustomer> choose(qint64 excludedId);

    void chooseClick();
    void backClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();

    InputLanguage& inputLanguage_;
    CustomerChoice choice_;
    qint64 excludedId_ = 0;
    std::optional<NamedCustomer> chosen_;
};

}  // namespace morvalen
