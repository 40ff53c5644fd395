#pragma once

#include <QStringList>

// morvalen-cli backup ARCHIVE TARGET: compresses a consistent snapshot of the archive, a file or a server
// archive, which the program may have open meanwhile, into the backup file TARGET (replaced only when
// complete).
// Returns the exit status: 0 on success.
int runBackupCommand(const QStringList& args);

// morvalen-cli restore BACKUP ARCHIVE: replaces the archive, a file or a server archive, with the archive in
// the backup file, keeping a replaced file beside it, and leaves it untouched when the backup holds no
// archive of this installation, a file archive is open elsewhere or its volume lacks room.
int runRestoreCommand(const QStringList& args);
