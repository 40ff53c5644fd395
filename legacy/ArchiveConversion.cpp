#include "legacy/ArchiveConversion.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <vector>

#include "database/ArchiveFile.h"
#include "database/Identifier.h"
#include "database/SqlDialect.h"
#include "database/SqliteBlob.h"
#include "database/SqliteFile.h"
#include "database/SqliteStatement.h"
#include "database/Statement.h"
#include "database/YearlyTable.h"
#include "legacy/JetFile.h"
#include "legacy/LegacyPassword.h"
#include "legacy/TableDigest.h"

namespace morvalen {

namespace {

// The archive keeps these names for itself; a legacy table of such a name has no place in it.
bool isReservedName(const QString& name) {
    return name.compare(QStringLiteral("database_password"), Qt::CaseInsensitive) == 0 ||
           name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

struct Column {
    QString name;
    bool integerKey = false;  // SQLite numbers the row itself when no value is given
};

std::vector<Column> columnsOf(sqlite3* db, const QString& table) {
    Statement info(db, QStringLiteral("select name, type, pk from pragma_table_info(:P1)"));
    info.bind({{QStringLiteral("P1"), table}});
    std::vector<Column> columns;
    while (info.step()) {
        const bool integer =
            info.value(1).toString().compare(QStringLiteral("integer"), Qt::CaseInsensitive) == 0;
        columns.push_back({info.value(0).toString(), integer && info.int64(2) > 0});
    }
    return columns;
}

// The table of the new archive that receives a legacy table: the archive's own when it has one of that
// name (without regard to case), a yearly table in its own form, or else one with the legacy columns.
QString receivingTable(SqliteFile& file, const QString& legacyName, const JetTable& source) {
    if (isReservedName(legacyName))
        throw ConversionFailed(
            QStringLiteral("the legacy archive has a table named %1, a name the new archive keeps for itself")
                .arg(legacyName));
    Statement existing(file.handle(),
                       QStringLiteral("select name from sqlite_master where type = 'table' and name = :P1 "
                                      "collate nocase"));
    existing.bind({{QStringLiteral("P1"), legacyName}});
    if (existing.step())
        return existing.value(0).toString();
    if (isYearlyTableName(legacyName)) {
        for (const QString& sql : SqlDialect::createYearlyTable(Engine::Sqlite, legacyName))
            file.execute(sql);
        return legacyName;
    }
    QStringList columns;
    for (int i = 0; i < source.columnNames().size(); ++i)
        columns << quotedIdentifier(source.columnNames()[i]) +
                       (source.isLongBinary(i) ? QStringLiteral(" blob") : QString());
    file.execute(QStringLiteral("create table %1(%2)").arg(quotedIdentifier(legacyName), columns.join(u',')));
    return legacyName;
}

int indexOfColumn(const std::vector<Column>& columns, const QString& name) {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// A legacy column that the receiving table lacks is added to it, so that no value is left behind.
void addMissingColumns(SqliteFile& file, const QString& table, const JetTable& source) {
    const std::vector<Column> existing = columnsOf(file.handle(), table);
    for (int i = 0; i < source.columnNames().size(); ++i) {
        const QString& name = source.columnNames()[i];
        if (indexOfColumn(existing, name) < 0)
            file.execute(QStringLiteral("alter table %1 add column %2%3")
                             .arg(quotedIdentifier(table), quotedIdentifier(name),
                                  source.isLongBinary(i) ? QStringLiteral(" blob") : QString()));
    }
}

// Texts go into the archive as UTF-8, which cannot carry half of a UTF-16 surrogate pair; such a text
// is refused rather than changed.
const QString& convertibleText(const QString& text, const QString& column) {
    if (!text.isValidUtf16())
        throw ConversionFailed(
            QStringLiteral("column %1 holds a lone UTF-16 surrogate, which UTF-8 cannot carry").arg(column));
    return text;
}

// The bytes of blobs copied so far, for the progress report.
struct BlobProgress {
    const ConversionProgress& report;
    qint64 total = 0;
    qint64 done = 0;

    void add(qint64 bytes) {
        done += bytes;
        report(std::min(done, total), total);
    }
};

// A text that replaces the value of one legacy column in the first row.
struct Replacement {
    int column = -1;
    QString text;
};

// Copies the rows of one legacy table into its receiving table, in the reader's key order, and keeps the
// digest of what it wrote, in the receiving table's column order.
class TableCopy {
public:
    TableCopy(SqliteFile& file, const QString& table, JetTable& source, Replacement replacement,
              BlobProgress& progress)
        : file_(file),
          table_(table),
          source_(source),
          columns_(columnsOf(file.handle(), table)),
          replacement_(std::move(replacement)),
          progress_(progress) {
        for (const Column& column : columns_) {
            legacyColumn_.push_back(source_.columnIndex(column.name));
            if (column.integerKey && legacyColumn_.back() < 0)
                throw ConversionFailed(QStringLiteral("table %1 of the legacy archive has no column %2")
                                           .arg(table_, column.name));
        }
    }

    TableSummary copyRows() {
        SqliteStatement insert(file_.handle(), insertSql());
        const int key = source_.columnIndex(QStringLiteral("id"));
        qint64 rows = 0;
        while (true) {
            QString row = QStringLiteral("row %1").arg(rows + 1);
            try {
                if (!source_.next())
                    break;
                ++rows;
                if (key >= 0 && std::holds_alternative<qint64>(source_.value(key)))
                    row = QStringLiteral("%1 %2")
                              .arg(source_.columnNames()[key])
                              .arg(std::get<qint64>(source_.value(key)));
                copyRow(insert, rows == 1);
                progress_.add(0);  // a sign of life between blobs
            } catch (const std::exception& e) {
                throw ConversionFailed(
                    QStringLiteral("table %1, %2: %3").arg(table_, row, QString::fromUtf8(e.what())));
            }
        }
        return {table_, rows, digest_.hex()};
    }

private:
    QString insertSql() const {
        QStringList names;
        QStringList values;
        for (const QString& name : source_.columnNames()) {
            names << quotedIdentifier(name);
            values << QStringLiteral("?");
        }
        return QStringLiteral("insert into %1(%2) values(%3)")
            .arg(quotedIdentifier(table_), names.join(u','), values.join(u','));
    }

    void copyRow(SqliteStatement& insert, bool firstRow) {
        for (int i = 0; i < source_.columnNames().size(); ++i)
            bindValue(insert, i, firstRow);
        insert.step();
        insert.reset();
        const qint64 rowid = sqlite3_last_insert_rowid(file_.handle());
        for (size_t j = 0; j < columns_.size(); ++j)
            writeAndDigest(columns_[j].name, legacyColumn_[j], rowid, firstRow);
    }

    void bindValue(SqliteStatement& insert, int column, bool firstRow) {
        const JetValue& value = source_.value(column);
        if (firstRow && column == replacement_.column)
            insert.bind(column + 1, replacement_.text);
        else if (source_.isLongBinary(column) && std::holds_alternative<qint64>(value))
            insert.bindZeroBlob(column + 1, std::get<qint64>(value));
        else if (const auto* number = std::get_if<qint64>(&value))
            insert.bind(column + 1, *number);
        else if (const auto* real = std::get_if<double>(&value))
            insert.bind(column + 1, *real);
        else if (const auto* text = std::get_if<QString>(&value))
            insert.bind(column + 1, convertibleText(*text, source_.columnNames()[column]));
        else
            insert.bind(column + 1, QVariant());
    }

    // Values go into the digest in the receiving table's column order, as the verification reads them.
    void writeAndDigest(const QString& name, int column, qint64 rowid, bool firstRow) {
        if (column < 0) {
            digest_.addNull();
            return;
        }
        const JetValue& value = source_.value(column);
        if (firstRow && column == replacement_.column)
            digest_.addText(replacement_.text.toUtf8());
        else if (source_.isLongBinary(column) && std::holds_alternative<qint64>(value))
            streamBlob(name, column, rowid, std::get<qint64>(value));
        else if (const auto* number = std::get_if<qint64>(&value))
            digest_.addInteger(*number);
        else if (const auto* real = std::get_if<double>(&value))
            digest_.addReal(*real);
        else if (const auto* text = std::get_if<QString>(&value))
            digest_.addText(text->toUtf8());
        else
            digest_.addNull();
    }

    void streamBlob(const QString& name, int column, qint64 rowid, qint64 size) {
        digest_.beginBlob(size);
        if (size == 0)
            return;
        SqliteBlob blob(file_.handle(), table_, name, rowid, SqliteBlob::Access::Write);
        qint64 offset = 0;
        source_.readLongBinary(column, [&](QByteArrayView piece) {
            blob.write(piece, offset);
            offset += piece.size();
            digest_.addBlobPiece(piece);
            progress_.add(piece.size());
        });
    }

    SqliteFile& file_;
    QString table_;
    JetTable& source_;
    std::vector<Column> columns_;    // of the receiving table
    std::vector<int> legacyColumn_;  // for each of them, the legacy column or -1
    Replacement replacement_;
    BlobProgress& progress_;
    TableDigest digest_;
};

qint64 largestNumber(SqliteFile& file, const QString& sql) {
    Statement largest(file.handle(), sql);
    return largest.step() ? largest.int64(0) : 0;
}

void numberFrom(SqliteFile& file, const QString& table, qint64 largestUsed) {
    Statement current(file.handle(), QStringLiteral("select seq from sqlite_sequence where name = :P1"));
    current.bind({{QStringLiteral("P1"), table}});
    const QVariantMap values{{QStringLiteral("P1"), table}, {QStringLiteral("P2"), largestUsed}};
    if (!current.step()) {
        Statement insert(file.handle(),
                         QStringLiteral("insert into sqlite_sequence(name, seq) values(:P1, :P2)"));
        insert.bind(values);
        insert.step();
    } else if (current.int64(0) < largestUsed) {
        Statement update(file.handle(),
                         QStringLiteral("update sqlite_sequence set seq = :P2 where name = :P1"));
        update.bind(values);
        update.step();
    }
}

// Jet never gives a number twice, while SQLite goes on from the largest key still in the table. A blob
// row or a picture record left behind by an interrupted deletion still names a number beyond that, and a
// new record given that number would inherit it; so the numbering goes on past every number named.
void continueNumbering(SqliteFile& file, const QStringList& yearlyTables) {
    qint64 largestRecord = 0;
    for (const QString& year : yearlyTables)
        largestRecord =
            std::max(largestRecord,
                     largestNumber(file, QStringLiteral("select cast(max(radif_info) as integer) from %1")
                                             .arg(quotedIdentifier(year))));
    numberFrom(file, QStringLiteral("Image_info"), largestRecord);
    numberFrom(
        file, QStringLiteral("Customer"),
        largestNumber(file, QStringLiteral("select cast(max(Radif_Customer) as integer) from Image_info")));
}

Replacement accountReplacement(const QString& legacyName, const JetTable& source, const QString& hash) {
    if (legacyName.compare(QStringLiteral("account"), Qt::CaseInsensitive) != 0)
        return {};
    return {source.columnIndex(QStringLiteral("password")), hash};
}

ConversionSummary fillConvertedArchive(const JetFile& legacy, const QString& legacyPath,
                                       const QString& newPath, const NewArchiveSettings& settings,
                                       const ConversionProgress& report) {
    SqliteFile file(newPath, SqliteFile::Access::ReadWrite);
    // One transaction with a rollback journal: a new file needs next to no journal, where a WAL would
    // grow as large as the archive and then be copied into it.
    file.execute(QStringLiteral("pragma journal_mode=delete"));
    file.execute(QStringLiteral("begin"));
    BlobProgress progress{report, QFileInfo(legacyPath).size()};
    ConversionSummary summary;
    QStringList yearlyTables;
    for (const QString& name : legacy.tableNames()) {
        JetTable source = legacy.table(name);
        const QString table = receivingTable(file, name, source);
        addMissingColumns(file, table, source);
        if (isYearlyTableName(table))
            yearlyTables << table;
        TableCopy copy(file, table, source, accountReplacement(name, source, settings.loginPasswordHash),
                       progress);
        summary.push_back(copy.copyRows());
    }
    continueNumbering(file, yearlyTables);
    file.execute(QStringLiteral("commit"));
    file.execute(QStringLiteral("pragma journal_mode=wal"));
    report(progress.total, progress.total);
    return summary;
}

}  // namespace

bool legacyLoginAccepted(const QString& legacyPath, const QString& typed, std::optional<int> scrambleOffset) {
    const JetFile file(legacyPath);
    JetTable account = file.table(QStringLiteral("account"));
    const int column = account.columnIndex(QStringLiteral("password"));
    QString stored;
    if (account.next() && column >= 0) {
        if (const auto* text = std::get_if<QString>(&account.value(column)))
            stored = *text;
    }
    return legacyPasswordAccepted(stored, typed, scrambleOffset);
}

ConversionSummary convertLegacyArchive(const QString& legacyPath, const QString& newPath,
                                       const NewArchiveSettings& settings, const ConversionProgress& report) {
    const JetFile legacy(legacyPath);
    createArchive(newPath, settings.databasePassword);
    // From here the file at newPath is this run's own; before, it may be another program's.
    try {
        return fillConvertedArchive(legacy, legacyPath, newPath, settings, report);
    } catch (...) {
        removeConvertedArchive(newPath);
        throw;
    }
}

void removeConvertedArchive(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

}  // namespace morvalen
