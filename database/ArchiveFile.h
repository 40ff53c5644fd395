#pragma once

#include <QString>
#include <functional>

struct sqlite3;

// What a file is, judged by its first bytes, never by its name.
enum class ArchiveKind { Missing, Sqlite, Jet, Other };

ArchiveKind archiveKindOf(const QString& path);

// Writes a new, empty archive at path, readable and writable by its owner alone: the tables, the
// search indexes and the verifier of the database password; no `account` row, so the empty password
// logs in. Refuses to replace an existing file. Throws DatabaseError.
void createArchive(const QString& path, const QString& databasePassword);

// Whether the archive open on db carries the verifier of this database password.
bool databasePasswordMatches(sqlite3* db, const QString& databasePassword);

// Throws DatabaseError, saying why, unless the file at path is an archive of this installation: an
// SQLite file that passes SQLite's integrity check, holds every table and column that createArchive
// writes, and carries the verifier of this database password. The check reads the whole file and
// calls `working` every so often meanwhile; `working` must not throw.
void checkArchiveOfOurs(const QString& path, const QString& databasePassword,
                        const std::function<void()>& working);
