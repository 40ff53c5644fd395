#pragma once

#include <QStringList>

// morvalen-cli backup ARCHIVE TARGET: compresses a consistent snapshot of the archive, which the
// program may have open meanwhile, into the backup file TARGET (replaced only when complete).
// Returns the exit status: 0 on success.
int runBackupCommand(const QStringList& args);

// morvalen-cli restore BACKUP ARCHIVE: replaces the archive with the content of the backup file, and
// leaves it untouched when the backup is damaged or the archive is open elsewhere.
int runRestoreCommand(const QStringList& args);
