#pragma once

#include <QDir>
#include <QString>
#include <functional>

#include "update/HttpFetch.h"
#include "update/UpdateSettings.h"

namespace morvalen {

class Dialogs;
class ProgressDisplay;

// What the update needs from the window and the platform, so that tests can drive each of them.
struct UpdateSeams {
    // Sets the About window's title.
    std::function<void(const QString& title)> setWindowTitle;
    // Waits while the window stays painted (waitKeepingWindowsPainted).
    std::function<void(int milliseconds)> wait;
    // Starts the hand-over script detached (startUpdateScript); false when it did not start.
    std::function<bool(const QString& scriptPath)> startScript;
    // Hands a Debian package, its signature beside it, to the update helper (startPackageInstaller); false
    // when it did not start.
    std::function<bool(const QString& packagePath)> installPackage;
    // Ends the program by closing the login window.
    std::function<void()> quitProgram;
};

// What a newer release comes as, which depends on how the running program was installed.
enum class ReleaseForm {
    // A ZIP package, unpacked into "Update" and copied over the program folder by the update's script.
    Folder,
    // A Debian package, saved in "Update" and handed to the system's package installer.
    DebianPackage,
};

// The online update behind the About window's update link: the version check, the question, the
// download, the signature check and the hand-over of the release to the script or the installer.
class OnlineUpdate {
public:
    // homeFolder holds "Update": the program folder of a folder installation, the data folder of an
    // installed package. programVersion is ver.
    OnlineUpdate(UpdateSettings updateSettings, const QString& homeFolder, ReleaseForm releaseForm,
                 const QString& programVersion, Dialogs& dialogService, ProgressDisplay& downloadProgress,
                 UpdateSeams platform);

    // Asks the server for its version text and, when it differs from ver and the operator agrees, runs
    // the update. A failed version request counts as "up to date". Only a failure to create the
    // "Update" folder escapes (std::runtime_error); every later failure ends the update silently,
    // among them a package that is refused or holds no release newer than ver.
    void chk_update();

    // Tells the operator when the update script could not copy the last release over the program
    // folder (its failure file is there), since the program may then be half updated.
    void reportUnfinishedUpdate();

private:
    void DownloadFile();
    void EndUpdate();

    QByteArray fetchSignature();
    QString releaseOf(const QByteArray& package) const;
    void unpackForScript(const QByteArray& package);
    bool handOver();
    void writeScript();
    QUrl serverUrl(const QString& path) const;
    HttpTimeouts timeouts() const;
    QString packageName() const;
    QString packagePath() const;
    QString updateFolder() const;

    UpdateSettings settings;
    QDir updateHome;
    ReleaseForm form;
    QString ver;
    Dialogs& dialogs;
    ProgressDisplay& progress;
    UpdateSeams seams;
    // The window's own client for the version check; every download uses a client of its own.
    HttpFetch versionClient;
};

}  // namespace morvalen
