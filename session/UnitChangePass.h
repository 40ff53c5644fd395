#pragma once

#include <QString>

#include "ui/ModalWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvalen {

class Dialogs;
class InputLanguage;
class TDM;

// The change-password window: the old password once, the new one twice.
class TFormChangePass : public ModalWindow {
    Q_OBJECT
public:
    TFormChangePass(TDM& dm, Dialogs& dialogs, InputLanguage& inputLanguage);

    // The password typed at this run's login: the old password that a change must name.
    void setLoginPassword(const QString& password) { loginPassword_ = password; }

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

    TDM& dm_;
    Dialogs& dialogs_;
    InputLanguage& inputLanguage_;
    QString loginPassword_;
};

}  // namespace morvalen
