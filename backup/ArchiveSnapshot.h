#pragma once

#include <QString>

#include "backup/BackupFile.h"

// Compresses a copy of the archive into the backup file target, taken through SQLite at one moment:
// other programs may go on working on the archive meanwhile, and what they have written only into its
// log is in the copy. Throws BackupError or DatabaseError.
void compressSnapshot(const QString& archive, const QString& target, const ByteProgress& report);
