#pragma once

#include <QString>
#include <functional>

namespace morvalen {

// What a copy wrote.
struct CopiedArchive {
    int tables = 0;
    qint64 rows = 0;
};

// Copies the archive of ours named by source (a file or a server URI, see Engine.h) into destination: a
// path where no file is yet, or a server database that holds no table. Every row of every table goes
// with its key as it is, blobs byte for byte, the verifier of the database password too, so the copy
// opens with the same password; then the copy is read back and compared with the source, table by table
// (rows and a digest of their values). The source must have this program's schema version and carry the
// verifier of databasePassword: an older archive is refused, not upgraded, as the source is left as it
// is. All or nothing: a new file appears only when the copy is whole, a server database stays empty
// unless it is. Memory holds one batch of rows, one blob at a time. progress(done, total) counts rows,
// copied and then read back, and is called after every row. Throws DatabaseError, saying why.
CopiedArchive copyArchive(const QString& source, const QString& destination, const QString& databasePassword,
                          const std::function<void(qint64 done, qint64 total)>& progress);

// Replaces the archive in the server database that uri names (see Engine.h) with the archive of ours named
// by source, in one transaction of the server: the archive's tables there go into the kept generation (see
// KeptGeneration.h), are made anew and filled as copyArchive fills them, read back and compared; key
// counters go on past every key handed out before; other tables of the database stay. Other connections
// wait for the end meanwhile and then see the new archive; on failure the server's archive is as it was.
// The source must be as copyArchive requires; progress as there. Throws DatabaseError.
CopiedArchive replaceServerArchive(const QString& source, const QString& uri, const QString& databasePassword,
                                   const std::function<void(qint64 done, qint64 total)>& progress);

}  // namespace morvalen
