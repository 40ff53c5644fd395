#pragma once

#include <QWidget>

#include "legacy/LegacyConversion.h"
#include "session/LocationList.h"
#include "session/RememberedLocation.h"

class QComboBox;
class QDate;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace morvalen {

class Dialogs;
class FileDialogs;
struct Installation;
class Login;
struct SessionValues;
struct SystemSettings;
class TDM;

// The login window: the first window of a run and the application's main window. Creating it runs
// the start-up preparation; closing it ends the program.
class TFormLogin : public QWidget, private ProgressWindow {
    Q_OBJECT
public:
    TFormLogin(TDM& dm, SessionValues& session, const SystemSettings& settings,
               const Installation& installation, const QDate& today, Dialogs& dialogs,
               FileDialogs& fileDialogs);
    ~TFormLogin() override;

    // Where a legacy archive's conversion shows; that window is created after this one.
    void setConversionWindow(ProgressWindow& window) { conversionWindow_ = &window; }
    // The run ends: the window hides, and from now on it may close.
    void closeAtEnd();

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

signals:
    // The archive is open; the typed password is the one this run logged in with.
    void loggedIn(const QString& typedPassword);
    // The window has become the active one.
    void activated();
    void exitAsked();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void prepareStart(const QDate& today);
    void showLocations(const LocationList& list);
    LocationList offeredServers() const;
    LocationList locations() const;
    LocationChoice locationChoice() const;
    void deselectEditedLocation(const QString& typed);
    Login login();
    void showWhile(const std::function<void(ProgressDisplay& progress)>& work) override;

    TDM& dm_;
    SessionValues& session_;
    const SystemSettings& settings_;
    const Installation& installation_;
    Dialogs& dialogs_;
    FileDialogs& fileDialogs_;
    ProgressWindow* conversionWindow_ = nullptr;
    RememberedLocation remembered_;
    LegacyConversion legacy_;
    bool ended_ = false;
};

}  // namespace morvalen
