#pragma once

#include <QList>
#include <QString>

#include "backup/Volumes.h"

namespace morvalen {

class ArchiveConnection;
class Dialogs;
class ProgressDisplay;

enum class BackupChoice { Backup, Restore };

// The backup and restore window's logic: backs the archive up into a backup file at the root of a chosen
// volume (and a local copy under the data folder), or restores the archive from such a backup file, when
// that holds an archive made for this database password. The archive is the server archive that the
// session is logged in to (loggedInArchive, see Engine.h), else the data folder's archive file, also when
// the session works on a file elsewhere. Questions and messages go through Dialogs, the bar through
// ProgressDisplay.
class BackupRestore {
public:
    BackupRestore(const QString& dataFolder, const QString& loggedInArchive, const QString& databasePassword,
                  const Volumes& volumes, ArchiveConnection& connection, Dialogs& dialogs,
                  ProgressDisplay& progress);

    // The drive list: the volumes this user can write to, read once. At first the first removable one is
    // chosen, else the one of the home folder.
    const QList<Volume>& volumeList() const { return volumeList_; }
    int chosenVolume() const { return chosen_; }
    void chooseVolume(int index);

    // The backup file at the chosen volume's root, as Label1 shows it; empty without a volume.
    QString driveBackupFile() const;

    // The window became active: the bar goes back to 0.
    void activate();

    // Runs the chosen procedure; true when the window must close.
    bool confirm(BackupChoice choice);

private:
    bool backup();
    bool restore();
    bool fail();
    void reopenQuietly();

    QString archive_;
    QString localBackupFile_;
    QString databasePassword_;
    const Volumes& volumes_;
    ArchiveConnection& connection_;
    Dialogs& dialogs_;
    ProgressDisplay& progress_;
    QList<Volume> volumeList_;
    int chosen_;
};

}  // namespace morvalen
