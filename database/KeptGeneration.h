#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace morvalen {

class SqlConnection;

// A restore into a server archive keeps the archive it replaces, tables and all, in a schema of its own
// beside the archive's ("<schema>_before_restore"): one generation, which the next restore replaces.
// Everything here runs on the server (see Engine.h) and takes every table of the archive from every
// other connection until the caller's transaction ends.

// The number each table's key counter gives its next new row, by the table's name on the server.
using KeyCounters = QMap<QString, qint64>;

// Begins a transaction that holds the archive's tables in the order writers take them (picture records,
// customers, the lock that creators of yearly tables take, yearly tables, the rest). A writer holding
// one of them meanwhile is not waited for long: the transaction is begun again, a few times, so that the
// server never finds a deadlock with a writer. Throws DatabaseError when the archive stays busy.
void beginHoldingArchive(SqlConnection& server);

// Inside beginHoldingArchive's transaction: moves the archive's tables into the kept schema in place of
// the generation kept there, so that the archive can be made anew. Returns their counters.
KeyCounters keepReplacedArchive(SqlConnection& server);

// Sets the counter of each table of the archive that has one to the greater of its own and the one in
// counters, so that no key handed out before is handed out again.
void continueCounters(SqlConnection& server, const KeyCounters& counters);

// What the kept generation holds, for messages.
struct KeptArchive {
    QString schema;
    qint64 customers = 0;
    qint64 pictureRecords = 0;
};

// The generation kept beside the archive on the server, if any.
std::optional<KeptArchive> keptArchiveOf(SqlConnection& server);

// Puts the kept generation back in place of the archive of the server database that uri names, in one
// transaction, and keeps the archive it replaces in its stead, so that doing it twice changes nothing;
// the counters go on as a restore's do. Throws DatabaseError, also when no generation is kept.
void undoRestore(const QString& uri);

}  // namespace morvalen
