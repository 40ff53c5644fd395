#pragma once

#include <QString>
#include <QStringList>

#include "database/Engine.h"

namespace morvalen {

// The SQL that differs between the two engines, in one place. Everything else the data layer writes
// runs unchanged on both.
namespace SqlDialect {

// Schema statements are written once, with these words in braces where the engines differ:
//   {key}     an integer key that numbers new rows, and takes an explicit number when given one
//   {blob}    a column of bytes
//   {number}  a column of integers
//   {nocase}  the collation of a searched text column: without regard to ASCII letter case in SQLite;
//             byte by byte on the server, whose index then serves a prefix LIKE whatever the database's
//             own collation
//   {rowid}   the row key of a table that declares none (SQLite gives every table its own)
// A statement that is only "{unchangeable TABLE}" makes the engine refuse every update of the table's rows.
QString schemaStatement(Engine engine, const QString& sql);

// The definition of the folded twin of a searched text column (see LetterForms.h): a stored generated
// column whose prefix LIKE an index serves. The server's twin also folds ASCII letters to lower case,
// as SQLite's LIKE ignores their case; searched prefixes are folded the same way on both.
QString foldedColumnDefinition(Engine engine, const QString& column);

// Starts a write transaction: SQLite takes the write lock at once, so that a transaction never fails
// half way for a lock another program holds.
QString beginWrite(Engine engine);

// Inside a write transaction, keeps other programs from filing a picture record until it ends, and
// waits for those filing one now: SQLite's write transaction does so already; the server needs a lock.
// Empty when nothing is to run.
QString holdPictureRecords(Engine engine);

// Keeps other connections from making a yearly table until the transaction ends; empty for SQLite, whose
// write transaction does so already.
QString holdYearlyTableCreation(Engine engine);

// Inside a write transaction, keeps other programs from filing, changing or deleting picture records, or
// holding them as above, until it ends: for a change that moves records between customers. SQLite's write
// transaction does so already. Empty when nothing is to run.
QString ownPictureRecords(Engine engine);

// The statements that make a yearly table (quoted name) and its index when it is missing. On the
// server, creators queue behind one lock, so two workstations filing the first picture of a year at
// once both succeed; they must run inside a transaction.
QStringList createYearlyTable(Engine engine, const QString& year);

// The text of a column without the characters that a parameter (given as ":B") lists, at both ends.
QString trimmed(Engine engine, const QString& column, const QString& characters);
// Whether a text expression is exactly four ASCII digits.
QString isFourDigits(Engine engine, const QString& expression);

// One row when the table (parameter :P1, its name as it is) exists.
QString tableExists(Engine engine);

// Reads the schema version (one row, one column) and writes it (parameter :P1).
QString readSchemaVersion(Engine engine);
QString writeSchemaVersion(Engine engine, int version);
// What records the version on the server, made with the schema.
QStringList schemaVersionTable(Engine engine);

// The names of a table's columns (parameter :P1 the table's name), one row each; none when it is missing.
QString columnsOf(Engine engine);
// The tables of the archive (one row each, the name).
QString tables(Engine engine);

// The column that keys a table's rows (parameter :P1 the table's name as written in a statement) for
// datasets that keep keys and read rows later, or the key itself for SQLite.
QString keyColumnQuery(Engine engine);

// The columns of a table (parameter :P1 its name as it is) that a copy writes, one row each, in order:
// every column but the generated ones and the server's own row key.
QString copiedColumns(Engine engine);

// Starts a transaction that reads one unchanging view of the archive, however long it lasts.
QString beginSnapshot(Engine engine);

// Sets the number that the table's key column gives the next new row past the largest key in it, after
// rows were written with their keys as they were; empty for SQLite, whose counter follows by itself.
// The table and column are named as in a statement.
QString followKeys(Engine engine, const QString& table, const QString& column);

}  // namespace SqlDialect

}  // namespace morvalen
