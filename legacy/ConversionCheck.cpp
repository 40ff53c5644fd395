/*
 * Checks a converted archive by rebuilding, from what SQLite gives back, the row count and digest
 * that the writing reported for each table. verifyConvertedArchive walks the summary and hands
 * each table name to one ReadBack, which keeps the connection, the blob buffer and the progress
 * count for the whole run. For each table one generated select returns the rows in rowid order,
 * every column as a pair of type and value, and the type decides which digest call takes the
 * value. Blobs arrive there only as a length and are then streamed through SqliteBlob.
 */
#include "legacy/ConversionCheck.h"

#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "database/Identifier.h"
#include "database/SqliteBlob.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "legacy/TableDigest.h"

namespace morvalen {

namespace {

constexpr qint64 kPieceSize = 64 * 1024;

QStringList columnNames(sqlite3* db, const QString& table) {
    Statement info(db, QStringLiteral("select name from pragma_table_info(:P1)"));
    info.bind({{QStringLiteral("P1"), table}});
    QStringList names;
    while (info.step())
        names << info.value(0).toString();
    return names;
}

// For every column its type, then its value, or only the length for a blob, whose content is read in
// pieces.
QString readBackSql(const QString& table, const QStringList& columns) {
    // The rowid is column 0 of the result, so the pair of column i starts at 1 + 2 * i: column 2
    // has its type at 5 and its value at 6.
    QStringList selected{QStringLiteral("rowid")};
    for (const QString& column : columns)
        selected << QStringLiteral("typeof(%1), iif(typeof(%1) = 'blob', length(%1), %1)")
                        .arg(quotedIdentifier(column));
    return QStringLiteral("select %1 from %2 order by rowid")
        .arg(selected.join(u','), quotedIdentifier(table));
}

// Keeps the report callback by reference, so the callback must outlive this object. done_ is not
// reset between tables, which makes progress run on across the archive.
class ReadBack {
public:
    ReadBack(sqlite3* db, const ConversionProgress& report, qint64 total)
        : db_(db), report_(report), total_(total) {}

    TableSummary table(const QString& name) {
        const QStringList columns = columnNames(db_, name);
        Statement rows(db_, readBackSql(name, columns));
        TableDigest digest;
        qint64 count = 0;
        while (rows.step()) {
            ++count;
            for (int i = 0; i < columns.size(); ++i)
                addValue(digest, rows, 1 + 2 * i, name, columns[i]);
        }
        return {name, count, digest.hex()};
    }

private:
    // SQLite stores a type with each value rather than one for the whole column, so the type is
    // looked up anew in every row.
    void addValue(TableDigest& digest, const Statement& rows, int typeColumn, const QString& table,
                  const QString& column) {
        const QString type = rows.value(typeColumn).toString();
        const int value = typeColumn + 1;
        if (type == u"integer")
            digest.addInteger(rows.int64(value));
        else if (type == u"real")
            digest.addReal(rows.value(value).toDouble());
        else if (type == u"text")
            digest.addText(rows.value(value).toString().toUtf8());
        else if (type == u"blob")
            addBlob(digest, rows.int64(value), table, column, rows.int64(0));
        else
            digest.addNull();
    }

    // The length enters the digest before any content, and an empty blob ends there without being
    // opened. A blob of 150000 bytes is read as pieces of 65536, 65536 and 18928.
    void addBlob(TableDigest& digest, qint64 size, const QString& table, const QString& column,
                 qint64 rowid) {
        digest.beginBlob(size);
        if (size == 0)
            return;
        SqliteBlob blob(db_, table, column, rowid, SqliteBlob::Access::Read);
        for (qint64 offset = 0; offset < size; offset += kPieceSize) {
            const qint64 piece = std::min(kPieceSize, size - offset);
            blob.read(buffer_.data(), piece, offset);
            digest.addBlobPiece(QByteArrayView(buffer_.data(), piece));
            done_ += piece;
            // The total is the size of the file, not the sum of its blobs, so the count is capped
            // to keep it from passing the total.
            report_(std::min(done_, total_), total_);
        }
    }

    sqlite3* db_;
    const ConversionProgress& report_;
    qint64 total_;
    qint64 done_ = 0;
    std::vector<char> buffer_ = std::vector<char>(kPieceSize);
};

}  // namespace

void verifyConvertedArchive(const QString& path, const ConversionSummary& written,
                            const ConversionProgress& report) {
    // Opened for writing though it writes nothing: the last connection to close removes the WAL files,
    // where a read-only one would leave them behind.
    const SqliteFile file(path, SqliteFile::Access::ReadWrite);
    const qint64 total = QFileInfo(path).size();
    ReadBack readBack(file.handle(), report, total);
    for (const TableSummary& expected : written) {
        const TableSummary found = readBack.table(expected.table);
        // The row counts are compared first because their message can give both numbers, where a
        // digest can only say that something differs.
        if (found.rows != expected.rows)
            throw ConversionFailed(QStringLiteral("table %1 holds %2 rows where %3 were written")
                                       .arg(expected.table)
                                       .arg(found.rows)
                                       .arg(expected.rows));
        if (found.digest != expected.digest)
            throw ConversionFailed(
                QStringLiteral("table %1 differs from what was written").arg(expected.table));
    }
    // Only blob bytes move the progress, so the end is reported here even when the archive holds
    // few blobs or none.
    report(total, total);
}

}  // namespace morvalen
