#pragma once

#include "ui/ModalWindow.h"

class Program;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The change-password window: the old password once, the new one twice.
class TFormChangePass : public ModalWindow {
    Q_OBJECT
public:
    explicit TFormChangePass(Program& program);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void enterPressedIn(QObject* field);

    Program& program_;
};
