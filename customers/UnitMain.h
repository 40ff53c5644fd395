#pragma once

#include <QWidget>

#include "customers/CustomerList.h"

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace morvalen {

class DataSource;
class Dialogs;
class InputLanguage;
struct SessionValues;
class TDM;

// The main window: the customer list with its search and the commands, the operator's working place
// after the login until the program ends.
class TFormMain : public QWidget {
    Q_OBJECT
public:
    TFormMain(TDM& dm, SessionValues& session, Dialogs& dialogs, InputLanguage& inputLanguage);

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* sSpeedButton2;
    QToolButton* sSpeedButton3;
    QToolButton* sSpeedButton4;
    QToolButton* sSpeedButton5;
    QToolButton* mergeButton;
    QToolButton* binButton;
    QToolButton* sSpeedButton7;
    QToolButton* sSpeedButton6;
    QToolButton* logButton;
    QToolButton* sSpeedButton1;
    QTableView* DBGrid1;
    DataSource* DataSource1;

    // The default listing; again after the customer editor saves.
    void View();
    // The selected customer's pictures.
    void Loadimg();

    void Edit1Enter();
    void Edit1KeyPress(QKeyEvent* event);
    void Edit1KeyUp();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void sSpeedButton4Click();
    void sSpeedButton5Click();
    void mergeButtonClick();
    void binButtonClick();
    void DBGrid1DblClick();
    void DBGrid1KeyPress(QKeyEvent* event);
    void sSpeedButton7Click();
    void sSpeedButton6Click();
    void logButtonClick();
    void sSpeedButton1Click();

    // Merges the customer `from` into `into`, which the operator chose for it, after asking.
    void mergeInto(const NamedCustomer& from, const NamedCustomer& into);

    // The run ends: the window hides, and from now on it may close.
    void closeAtEnd();

signals:
    // The customer editor, filled with a new or the selected customer's fields.
    void customerFormWanted(const CustomerFields& fields);
    // The selected customer's pictures, under the caption that names the customer.
    void picturesWanted(const QString& caption);
    // A customer to merge the selected customer into.
    void mergeWanted(const NamedCustomer& from);
    // What was deleted, to be put back or deleted for good.
    void binWanted();
    void passwordChangeWanted();
    void aboutWanted();
    void backupWanted();
    void activityLogWanted();
    void exitAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();

    TDM& dm_;
    InputLanguage& inputLanguage_;
    CustomerList list_;
    bool viewed_ = false;
    bool ended_ = false;
};

}  // namespace morvalen
