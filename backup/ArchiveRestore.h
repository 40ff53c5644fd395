#pragma once

#include <QString>

#include "backup/BackupFile.h"
#include "backup/VolumeRoom.h"

namespace morvalen {

class Volumes;

// Replaces the archive with the archive in the backup file, once that has been checked to be an
// archive of this installation (see checkArchiveOfOurs). The archive is locked against every other
// connection from the start to the end, and refused while one holds it; the restored content is
// written into the same file through SQLite, in one transaction, so the archive keeps its mode and a
// program that waited on it meanwhile works on the restored archive. The replaced archive is kept
// beside it as one older generation, "<name>-before-restore.mdb", which needs room on the archive's
// volume together with the journal of the write. Key counters go on past every ID the replaced archive
// handed out, as windows of other programs hold records by ID. The backup is inflated beside the archive, and
// every volume written to keeps kRoomLeftFree free. A server archive (see Engine.h) is replaced in one
// transaction of the server instead (see replaceServerArchive), the backup inflated and checked in the
// system's temporary folder, and an older schema brought up to date there first; other workstations
// wait for the end meanwhile, and the replaced archive is kept on the server (see KeptGeneration.h). On
// failure the archive is as it was. Throws
// BackupError (NotEnoughRoom when the volume is too full) or DatabaseError. The restored archive's activity
// log gets the restore's line.
void restoreArchive(const QString& backup, const QString& archive, const QString& databasePassword,
                    const Volumes& volumes, const ByteProgress& report);

// Where a restore of the archive file keeps the archive it replaced: "<name>-before-restore.mdb" beside it.
QString keptFileOf(const QString& archive);

}  // namespace morvalen
