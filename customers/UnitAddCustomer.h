#pragma once

#include "customers/CustomerEditor.h"
#include "ui/ModalWindow.h"

class Program;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The customer editor: a new customer, or a change to the one selected in the main window.
class TFormAddCustomer : public ModalWindow {
    Q_OBJECT
public:
    explicit TFormAddCustomer(Program& program);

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

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();

    Program& program_;
};
