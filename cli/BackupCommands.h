#pragma once

#include <QString>
#include <QStringList>

namespace morvalen {

// morvalen-cli backup ARCHIVE TARGET: compresses a consistent snapshot of the archive, a file or a server
// archive, which the program may have open meanwhile, into the backup file TARGET (replaced only when
// complete).
// Returns the exit status: 0 on success.
int runBackupCommand(const QStringList& args);

// morvalen-cli restore BACKUP ARCHIVE: replaces the archive, a file or a server archive, with the archive in
// the backup file, keeping the replaced one (beside a file, in a schema of its own on the server) and
// saying where, and leaves it untouched when the backup holds no archive of this installation, a file
// archive is open elsewhere or a volume lacks room.
int runRestoreCommand(const QStringList& args);

// morvalen-cli undo-restore ARCHIVE: puts the server archive that the last restore replaced back in
// place, keeping the restored one in its stead.
int runUndoRestoreCommand(const QStringList& args);

// The line that names the generation a restore of the server archive kept; empty when there is none or
// the archive is a file.
QString keptGenerationLine(const QString& archive);

// morvalen-cli backups ARCHIVE: lists the automatic backups in the installation's backup folder, newest
// first, and the last day the archive was backed up by itself and verified, and by whom.
int runBackupsCommand(const QStringList& args);

}  // namespace morvalen
