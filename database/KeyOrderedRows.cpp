/*
 * Reads a table in key order through one statement that is run again from the last key seen, and
 * digests rows of values. The two classes share no state: the caller passes each row on to the
 * digest, and the order of those calls counts towards the result.
 */
#include "database/KeyOrderedRows.h"

#include <limits>

#include "database/SqlConnection.h"
#include "database/ValueKind.h"

namespace morvalen {

namespace {

// The key comes first, then the columns.
QString batchQuery(const QString& table, const QString& key, const QStringList& columns, int batchRows) {
    // Keys must be unique: if rows sharing a key fell on both sides of a batch's end, the later
    // ones would be passed over.
    return QStringLiteral("select %1, %2 from %3 where %1 > :P1 order by %1 limit %4")
        .arg(key, columns.join(QStringLiteral(", ")), table)
        .arg(batchRows);
}

}  // namespace

KeyOrderedRows::KeyOrderedRows(SqlConnection& connection, const QString& table, const QString& key,
                               const QStringList& columns, int batchRows)
    : statement_(connection, batchQuery(table, key, columns, batchRows)),
      columnCount_(static_cast<int>(columns.size())),
      batchRows_(batchRows),
      lastKey_(std::numeric_limits<qint64>::min()) {
    // Starting from the lowest qint64 lets negative keys in as well.
    statement_.bind({{QStringLiteral("P1"), lastKey_}});
}

// A batch shorter than the limit was the last one.
bool KeyOrderedRows::next() {
    if (stepWithinBatch())
        return true;
    // With batches of 2 and keys 1, 2, 5, the second run asks for keys above 2, gets one row and
    // ends there. A full last batch costs one more run, which finds nothing.
    if (rowsInBatch_ < batchRows_)
        return false;
    statement_.reset();
    statement_.bind({{QStringLiteral("P1"), lastKey_}});
    rowsInBatch_ = 0;
    return stepWithinBatch();
}

bool KeyOrderedRows::stepWithinBatch() {
    if (!statement_.step())
        return false;
    ++rowsInBatch_;
    lastKey_ = statement_.int64(0);
    row_.clear();
    // Column 0 is the key, which row() leaves out unless columns names it too.
    for (int column = 1; column <= columnCount_; ++column)
        row_ << statement_.value(column);
    return true;
}

// Each value goes in with its kind and its length, so that no two rows give the same bytes.
void RowsDigest::add(const QVariantList& row) {
    for (const QVariant& value : row) {
        QByteArray bytes;
        char kind;
        switch (valueKindOf(value)) {
            case ValueKind::Null:
                kind = 'N';
                break;
            case ValueKind::Integer:
                kind = 'I';
                bytes = QByteArray::number(value.toLongLong());
                break;
            case ValueKind::Real:
                kind = 'D';
                // Seventeen significant digits are enough to tell any two different doubles apart.
                bytes = QByteArray::number(value.toDouble(), 'g', 17);
                break;
            case ValueKind::Bytes:
                kind = 'B';
                bytes = value.toByteArray();
                break;
            case ValueKind::Text:
                kind = 'T';
                bytes = value.toString().toUtf8();
        }
        hash_.addData(QByteArrayView(&kind, 1));
        // The texts "ab", "c" go in as T2:abT1:c, but "a", "bc" as T1:aT2:bc; a null is N0: and an
        // empty text T0:.
        hash_.addData(QByteArray::number(bytes.size()) + ':');
        hash_.addData(bytes);
    }
}

}  // namespace morvalen
