#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace morvalen {

class SqlConnection;

// What a file is, judged by its first bytes, never by its name.
enum class ArchiveKind { Missing, Sqlite, Jet, Other };

ArchiveKind archiveKindOf(const QString& path);

// Writes a new, empty archive at path, readable and writable by its owner alone, or into the empty
// server database that path names (see Engine.h): the tables and the search indexes of the latest schema
// version, that version, and the verifier of the database password; no `account` row, so the empty
// password logs in. Refuses to replace an existing file or to write into a database that holds tables.
// Throws DatabaseError.
void createArchive(const QString& path, const QString& databasePassword);

// What createArchive writes, written into the empty database open on the connection inside the caller's
// transaction, for a job that fills the new archive in the same transaction. Throws DatabaseError.
void writeNewArchive(SqlConnection& connection, const QString& databasePassword);

// Whether the archive open on the connection carries the verifier of this database password.
bool databasePasswordMatches(SqlConnection& connection, const QString& databasePassword);

// The tables and columns that the archive open on the connection lacks for the schema version it records, one
// line each ("no table X", "no column X in table Y"); empty when it has them all.
QStringList missingSchemaParts(SqlConnection& connection);

// Throws DatabaseError, saying why, unless the file at path is an archive of this installation: an
// SQLite file that passes SQLite's integrity check, records a schema version this program can upgrade,
// holds every table and column of that version, and carries the verifier of this database password. The check
// reads the whole file and calls `working` every so often meanwhile; `working` must not throw.
void checkArchiveOfOurs(const QString& path, const QString& databasePassword,
                        const std::function<void()>& working);

}  // namespace morvalen
