#pragma once

namespace morvalen {

class SqliteFile;

// Sets the id counters of `to` past every ID that those of `from` handed out, table by table, so that
// none is handed out again; a file without counters is left as it is.
void continueIdCounters(SqliteFile& from, SqliteFile& to);

}  // namespace morvalen
