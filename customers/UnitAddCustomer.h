#pragma once

#include "customers/CustomerEditor.h"
#include "ui/ModalWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvalen {

class Dialogs;
class InputLanguage;
struct SessionValues;
class TDM;

// The customer editor: a new customer, or a change to the one selected in the main window.
class TFormAddCustomer : public ModalWindow {
    Q_OBJECT
public:
    TFormAddCustomer(TDM& dm, const SessionValues& session, Dialogs& dialogs, InputLanguage& inputLanguage);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Opens the window modally with the fields of a new or the chosen customer.
    void openWith(const CustomerFields& fields);

    void BitBtn1Click();
    void BitBtn2Click();

signals:
    void customerSaved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();

    TDM& dm_;
    const SessionValues& session_;
    Dialogs& dialogs_;
    InputLanguage& inputLanguage_;
};

}  // namespace morvalen
