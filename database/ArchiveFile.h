#pragma once

#include <QString>

// What a file is, judged by its first bytes, never by its name.
enum class ArchiveKind { Missing, Sqlite, Jet, Other };

ArchiveKind archiveKindOf(const QString& path);

// Writes a new, empty archive at path: the tables, the search indexes and the verifier of the database
// password; no `account` row, so the empty password logs in. Refuses to replace an existing file.
// Throws DatabaseError.
void createArchive(const QString& path, const QString& databasePassword);
