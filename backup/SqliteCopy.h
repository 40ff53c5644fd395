#pragma once

#include "backup/BackupFile.h"

namespace morvalen {

class SqliteFile;

// Copies every page of the database `from` into the database `to` through SQLite's backup API, a
// thousand pages at a time, reporting pages copied of all. `from` is read in one transaction: the
// copy is of one moment, and what other connections write meanwhile neither restarts it nor gets into
// it. `to` takes the write lock for the whole copy and changes in one transaction. Throws BackupError.
void copyDatabase(SqliteFile& from, SqliteFile& to, const ByteProgress& report);

}  // namespace morvalen
