#pragma once

#include <QWidget>

#include "legacy/LegacyConversion.h"
#include "session/LocationList.h"
#include "session/RememberedLocation.h"

class Login;
class Program;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The login window: the first window of a run and the application's main window. Creating it runs
// the start-up preparation; closing it ends the program.
class TFormLogin : public QWidget, private ProgressWindow {
    Q_OBJECT
public:
    explicit TFormLogin(Program& program);
    ~TFormLogin() override;

    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QComboBox* ComboBox1;
    QToolButton* sSpeedButton1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();
    void sSpeedButton1Click();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void prepareStart();
    void showLocations(const LocationList& list);
    LocationList offeredServers() const;
    LocationList locations() const;
    LocationChoice locationChoice() const;
    void deselectEditedLocation(const QString& typed);
    Login login();
    // A legacy archive's conversion shows in the conversion window, which is created after this one.
    void showWhile(const std::function<void(ProgressDisplay& progress)>& work) override;

    Program& program_;
    RememberedLocation remembered_;
    LegacyConversion legacy_;
};
