#pragma once

#include <QString>

#include "backup/BackupFile.h"

namespace morvalen {

// Compresses the archive as it stood at one moment into the backup file target: other programs may go
// on working on the archive meanwhile, and what they have written only into its log is in the backup.
// The archive file is read in place when it can be shown to hold that moment, else a copy of it is
// taken through SQLite beside it first. Throws BackupError or DatabaseError.
void compressSnapshot(const QString& archive, const QString& target, const ByteProgress& report);

// Compresses the archive that archive names, a file (as compressSnapshot does) or a server archive (see
// Engine.h), as it stood at one moment, into the backup file target, so that the backup restores into
// either engine. A server archive, which must carry the verifier of databasePassword, is copied into an
// archive file beside the target first, which goes again, also on failure. Throws BackupError or
// DatabaseError.
void compressArchive(const QString& archive, const QString& target, const QString& databasePassword,
                     const ByteProgress& report);

// compressArchive, then the archive's activity log gets the backup's line, unless the archive does not
// open with databasePassword.
void backUpArchive(const QString& archive, const QString& target, const QString& databasePassword,
                   const ByteProgress& report);

}  // namespace morvalen
