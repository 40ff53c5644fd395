#pragma once

#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "session/Installation.h"
#include "session/SessionValues.h"
#include "session/SystemSettings.h"
#include "ui/ProgramCaption.h"
#include "update/PackageInstaller.h"
#include "update/ScriptLauncher.h"

namespace morvalen {

class AutomaticBackup;
class AutomaticBackupRunner;
class Dialogs;
class FileDialogs;
class InputLanguage;
class PrintDialogs;
class TDM;
class TFormAB;
class TFormActivityLog;
class TFormAddCustomer;
class TFormAddPicture;
class TFormBatch;
class TFormBin;
class TFormChangePass;
class TFormChooseCustomer;
class TFormCompare;
class TFormConvert;
class TFormFullScreen;
class TFormGallery;
class TFormImages;
class TFormLogin;
class TFormMain;
class TFormRestore;
class Volumes;

// What a run is given from outside: where its files are, today's date, the seams through which it
// asks, informs, switches the input language and prints, the drives it can back up to, and how it opens a web
// page and hands an update over to the update's script or to the system's package installer.
struct Environment {
    Installation installation;
    QDate today;
    Dialogs& dialogs;
    FileDialogs& fileDialogs;
    InputLanguage& inputLanguage;
    Volumes& volumes;
    PrintDialogs& printDialogs;
    // Opens a web address in the default browser.
    std::function<void(const QUrl& address)> openWebAddress = [](const QUrl& address) {
        QDesktopServices::openUrl(address);
    };
    // Starts the update's hand-over script as a process that outlives the program; false when it did not
    // start.
    std::function<bool(const QString& scriptPath)> startScript = startUpdateScript;
    // Hands a checked release package to the system's package installer, which outlives the program;
    // false when it did not start.
    std::function<bool(const QString& packagePath)> installPackage = startPackageInstaller;
    // The clock of the daily backup, which starts at login; none, no backups by themselves.
    std::function<QDateTime()> backupClock = [] { return QDateTime::currentDateTime(); };
};

// One run of the program: its session values and settings, its data module, and its windows, each
// created once, in a fixed order, the login window first. It connects what each window says happened
// to what comes next, so that no window opens another.
class Program {
public:
    explicit Program(const Environment& environment);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const Environment environment;
    SystemSettings settings;
    SessionValues session;

    std::unique_ptr<TDM> DM;
    std::unique_ptr<TFormLogin> FormLogin;
    std::unique_ptr<TFormAB> FormAB;
    std::unique_ptr<TFormActivityLog> FormActivityLog;
    std::unique_ptr<TFormAddCustomer> FormAddCustomer;
    std::unique_ptr<TFormAddPicture> FormAddPicture;
    std::unique_ptr<TFormBatch> FormBatch;
    std::unique_ptr<TFormBin> FormBin;
    std::unique_ptr<TFormChangePass> FormChangePass;
    std::unique_ptr<TFormChooseCustomer> FormChooseCustomer;
    std::unique_ptr<TFormCompare> FormCompare;
    std::unique_ptr<TFormConvert> FormConvert;
    std::unique_ptr<TFormFullScreen> FormFullScreen;
    std::unique_ptr<TFormGallery> FormGallery;
    std::unique_ptr<TFormImages> FormImages;
    std::unique_ptr<TFormRestore> FormRestore;
    std::unique_ptr<TFormMain> FormMain;

    // Ends the run: the event loop stops and the program exits with status 0.
    void endProgram();
    bool ended() const { return ended_; }

private:
    void connectWindows();
    void connectSessionWindows();
    void connectCustomerWindows();
    void connectPictureWindows();
    void startDailyBackups();

    bool ended_ = false;
    std::unique_ptr<AutomaticBackup> dailyBackup_;
    std::unique_ptr<AutomaticBackupRunner> dailyBackupRunner_;
};

}  // namespace morvalen
