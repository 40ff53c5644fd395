#pragma once

#include <QString>

#include "backup/BackupFile.h"

class Volumes;

// The archive's volume has less room than the restore needs.
class NotEnoughRoom : public BackupError {
public:
    using BackupError::BackupError;
};

// Replaces the archive with the archive in the backup file, once that has been checked to be an
// archive of this installation (see checkArchiveOfOurs). The archive is locked against every other
// connection from the start to the end, and refused while one holds it; the restored content is
// written into the same file through SQLite, in one transaction, so the archive keeps its mode and a
// program that waited on it meanwhile works on the restored archive. The replaced archive is kept
// beside it as one older generation, "<name>-before-restore.mdb", which needs room on the archive's
// volume together with the journal of the write. A server archive (see Engine.h) is replaced in one
// transaction of the server instead (see replaceServerArchive), the backup inflated and checked in the
// system's temporary folder, and an older schema brought up to date there first; other workstations
// wait for the end meanwhile, and no generation is kept. On failure the archive is as it was. Throws
// BackupError (NotEnoughRoom when the volume is too full) or DatabaseError.
void restoreArchive(const QString& backup, const QString& archive, const QString& databasePassword,
                    const Volumes& volumes, const ByteProgress& report);
