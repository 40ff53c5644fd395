#pragma once

#include <QString>

#include "backup/BackupFile.h"

// Compresses the archive as it stood at one moment into the backup file target: other programs may go
// on working on the archive meanwhile, and what they have written only into its log is in the backup.
// The archive file is read in place when it can be shown to hold that moment, else a copy of it is
// taken through SQLite beside it first. Throws BackupError or DatabaseError.
void compressSnapshot(const QString& archive, const QString& target, const ByteProgress& report);
