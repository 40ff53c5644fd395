#pragma once

#include <QCryptographicHash>
#include <QStringList>
#include <QVariantList>

#include "database/Statement.h"

namespace morvalen {

class SqlConnection;

// The rows of a table in the order of its integer key, read a batch at a time by key range, so that memory
// holds one batch however large the table: the server hands over a statement's whole result at once.
class KeyOrderedRows {
public:
    // The table and the columns are named as in a statement.
    KeyOrderedRows(SqlConnection& connection, const QString& table, const QString& key,
                   const QStringList& columns, int batchRows);

    // Moves to the next row; false after the last.
    bool next();
    // The values of the columns of the row it is on.
    const QVariantList& row() const { return row_; }

private:
    bool stepWithinBatch();

    Statement statement_;
    const int columnCount_;
    const int batchRows_;
    int rowsInBatch_ = 0;
    qint64 lastKey_;
    QVariantList row_;
};

// A BLAKE2b digest of rows in order, the same for the same values read from either engine. BLAKE2b,
// because Qt's SHA-256 hashes a few tens of megabytes a second, which made it most of a copy's time.
class RowsDigest {
public:
    void add(const QVariantList& row);
    QByteArray result() const { return hash_.result(); }

private:
    QCryptographicHash hash_{QCryptographicHash::Blake2b_256};
};

}  // namespace morvalen
