/*
 * Reads and writes parts of one stored blob through SQLite's incremental interface. It cannot
 * change the blob's length, so the row must already hold a value of the final size.
 */
#include "database/SqliteBlob.h"

#include <sqlite3.h>

#include "database/Statement.h"

namespace morvalen {

SqliteBlob::SqliteBlob(sqlite3* db, const QString& table, const QString& column, qint64 rowid, Access access)
    : db_(db) {
    // If opening fails the destructor does not run, and SQLite has left no blob to close.
    if (sqlite3_blob_open(db_, "main", table.toUtf8().constData(), column.toUtf8().constData(), rowid,
                          access == Access::Write ? 1 : 0, &blob_) != SQLITE_OK)
        throwDatabaseError(db_);
}

SqliteBlob::~SqliteBlob() {
    sqlite3_blob_close(blob_);
}

qint64 SqliteBlob::size() const {
    return sqlite3_blob_bytes(blob_);
}

void SqliteBlob::write(QByteArrayView piece, qint64 offset) {
    // A piece that would pass the blob's end is refused.
    if (sqlite3_blob_write(blob_, piece.data(), static_cast<int>(piece.size()), static_cast<int>(offset)) !=
        SQLITE_OK)
        throwDatabaseError(db_);
}

void SqliteBlob::read(char* bytes, qint64 size, qint64 offset) {
    if (sqlite3_blob_read(blob_, bytes, static_cast<int>(size), static_cast<int>(offset)) != SQLITE_OK)
        throwDatabaseError(db_);
}

}  // namespace morvalen
