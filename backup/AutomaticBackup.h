#pragma once

#include <QDateTime>
#include <QString>
#include <atomic>

#include "backup/BackupGenerations.h"

namespace morvalen {

class Volumes;

// What the operator is told once when the day's backup failed: the folder, then the reason.
inline const QString automaticBackupFailed =
    QStringLiteral("پشتيبان گيري خودکار در پوشه «%1» انجام نشد.\n%2");

// Where and how the archive is backed up by itself.
struct AutomaticBackupPlan {
    QString archive;  // a file or a server archive (see Engine.h)
    QString databasePassword;
    QString folder;  // the backup folder
    GenerationCounts keep;
    QString claimant;  // names this workstation and run in the archive's record of backup days
};

enum class DailyBackup {
    Made,        // this run made and verified the day's backup
    NotThisRun,  // made already, or another workstation is making it
};

// The archive's daily backup into the backup folder: once a day among every workstation that shares the
// archive (see AutomaticBackupDays.h), as a snapshot (see ArchiveSnapshot.h) that is checked to restore
// (see checkArchiveOfOurs) before it gets its generation's name. Only then are the generations that the
// counts no longer keep removed, so a failed backup leaves every older one. A verified backup writes the
// backup's line in the activity log, with the day's mark of a backup made. It gives way at every block
// while a picture is stored (see StoringPictures.h).
class AutomaticBackup {
public:
    AutomaticBackup(const AutomaticBackupPlan& plan, const Volumes& volumes);

    // Makes the day's backup unless it is made already or under way elsewhere. Throws BackupError or
    // DatabaseError, and leaves the day to the next try.
    DailyBackup runIfDue(const QDateTime& now);
    // Makes a backup under way stop at its next block with BackupError; from any thread.
    void cancel() { cancelled_ = true; }

private:
    void giveWay();
    void removeLeftovers();
    void makeGeneration(const QDate& day);
    void verify(const QString& backup);
    void removeOldGenerations();

    AutomaticBackupPlan plan_;
    const Volumes& volumes_;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace morvalen
