#pragma once

#include <QString>

#include "backup/BackupFile.h"

// Backing up and restoring an archive file that SQLite connections, of this process or of others,
// may hold open: the file alone can then miss what its write-ahead log still holds.

// Whether some connection holds the archive open. A missing file or one that is no SQLite archive
// is held by nobody.
bool archiveInUse(const QString& archive);

// Compresses a consistent copy of the archive into target, taken through SQLite in one read
// transaction, so that writes of other connections during the copy neither tear it nor go missing.
void compressSnapshot(const QString& archive, const QString& target, const ByteProgress& report);

// Replaces the archive with the content of the backup file, in one rename once the whole backup has
// been checked and written to disk; the archive's stale journal files go first. Refuses while a
// connection holds the archive open. On failure the archive stays as it was.
void restoreArchive(const QString& backup, const QString& archive, const ByteProgress& report);
