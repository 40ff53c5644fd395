#include "database/ArchiveCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>
#include <vector>

#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/Identifier.h"
#include "database/KeptGeneration.h"
#include "database/KeyOrderedRows.h"
#include "database/SchemaVersion.h"
#include "database/ServerConnection.h"
#include "database/SqlDialect.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "database/YearlyTable.h"

namespace morvalen {

namespace {

constexpr int kBatchRows = 256;
// A yearly table's row holds a whole picture: one at a time.
constexpr int kPictureBatchRows = 1;

struct CopiedTable {
    QString name;  // as the archive names it
    QString key;
    QStringList columns;
    bool yearly = false;
    qint64 rows = 0;
    QByteArray digest;
};

// Rows copied and checked so far, of all there are to copy and check, told to the caller.
class CopiedRows {
public:
    CopiedRows(const std::function<void(qint64, qint64)>& report, qint64 total)
        : report_(report), total_(total) {}
    void advance() { report_(++done_, total_); }

private:
    const std::function<void(qint64, qint64)>& report_;
    const qint64 total_;
    qint64 done_ = 0;
};

void execute(SqlConnection& connection, const QString& sql) {
    Statement statement(connection, sql);
    while (statement.step()) {
    }
}

QStringList firstColumn(SqlConnection& connection, const QString& sql, const QVariantMap& parameters = {}) {
    Statement statement(connection, sql);
    statement.bind(parameters);
    QStringList values;
    while (statement.step())
        values << statement.value(0).toString();
    return values;
}

[[noreturn]] void refuse(const QString& name, const QString& why) {
    throw DatabaseError((shownArchiveName(name) + QStringLiteral(": ") + why).toStdString());
}

// The source, opened as it is, a file or a server database.
class Archive {
public:
    explicit Archive(const QString& name) {
        if (isServerArchiveName(name))
            server_ = std::make_unique<ServerConnection>(name);
        else
            file_ = std::make_unique<SqliteFile>(name, SqliteFile::Access::ReadWrite);
    }
    SqlConnection& connection() {
        return server_ ? static_cast<SqlConnection&>(*server_) : static_cast<SqlConnection&>(*file_);
    }

private:
    std::unique_ptr<ServerConnection> server_;
    std::unique_ptr<SqliteFile> file_;
};

void checkSourceFile(const QString& name) {
    if (isServerArchiveName(name))
        return;
    const ArchiveKind kind = archiveKindOf(name);
    if (kind == ArchiveKind::Missing)
        refuse(name, QStringLiteral("no such file"));
    if (kind != ArchiveKind::Sqlite)
        refuse(name, QStringLiteral("not an archive: not an SQLite file"));
}

// The copy keeps the source as it is, so an older schema is not upgraded here.
void checkSourceArchive(const QString& name, SqlConnection& source, const QString& databasePassword) {
    const QStringList missing = missingSchemaParts(source);
    if (!missing.isEmpty())
        refuse(name, QStringLiteral("not an archive: ") + missing.first());
    const int version = schemaVersionOf(source);
    if (version < latestSchemaVersion())
        refuse(name, QStringLiteral("schema version %1 is older than version %2 of this program; open the "
                                    "archive with the program once to upgrade it, then copy it")
                         .arg(version)
                         .arg(latestSchemaVersion()));
    if (version > latestSchemaVersion())
        refuse(name, QStringLiteral("schema version %1 is newer than version %2 of this program")
                         .arg(version)
                         .arg(latestSchemaVersion()));
    if (!databasePasswordMatches(source, databasePassword))
        refuse(name, QStringLiteral("made for another database password"));
}

void checkDestination(const QString& name) {
    if (!isServerArchiveName(name)) {
        if (QFileInfo::exists(name))
            refuse(name, QStringLiteral("will not replace an existing file"));
        return;
    }
    ServerConnection server(name);
    if (!firstColumn(server, SqlDialect::tables(Engine::Server)).isEmpty())
        refuse(name, QStringLiteral("will not write into a server database that already holds tables"));
}

CopiedTable tableOf(SqlConnection& source, const QString& table, const QString& key) {
    CopiedTable copied;
    copied.name = table;
    copied.key = key;
    copied.yearly = isYearlyTableName(table);
    for (const QString& column :
         firstColumn(source, SqlDialect::copiedColumns(source.engine()), {{QStringLiteral("P1"), table}}))
        copied.columns << identifierInStatement(column);
    return copied;
}

// In the order that keeps every reference pointing backwards: customers, their records, the blobs and the
// previews of the records.
std::vector<CopiedTable> tablesToCopy(SqlConnection& source) {
    std::vector<CopiedTable> tables = {tableOf(source, QStringLiteral("Customer"), QStringLiteral("id")),
                                       tableOf(source, QStringLiteral("Image_info"), QStringLiteral("ID")),
                                       tableOf(source, QStringLiteral("account"), QStringLiteral("rowid"))};
    for (const QString& table : firstColumn(source, SqlDialect::tables(source.engine())))
        if (isYearlyTableName(table))
            tables.push_back(tableOf(source, table, QStringLiteral("ID")));
    tables.push_back(tableOf(source, QStringLiteral("Picture_preview"), QStringLiteral("ID")));
    tables.push_back(tableOf(source, QStringLiteral("database_password"), QStringLiteral("rowid")));
    tables.push_back(tableOf(source, QStringLiteral("Customer_bin"), QStringLiteral("id")));
    tables.push_back(tableOf(source, QStringLiteral("Image_info_bin"), QStringLiteral("ID")));
    tables.push_back(tableOf(source, QStringLiteral("activity_log"), QStringLiteral("ID")));
    return tables;
}

qint64 rowCount(SqlConnection& source, const std::vector<CopiedTable>& tables) {
    qint64 rows = 0;
    for (const CopiedTable& table : tables)
        rows +=
            firstColumn(source, QStringLiteral("select count(*) from ") + identifierInStatement(table.name))
                .value(0)
                .toLongLong();
    return rows;
}

int batchRowsOf(const CopiedTable& table) {
    return table.yearly ? kPictureBatchRows : kBatchRows;
}

// Parameters by position: a name for each of a batch's thousands would cost a search among the others.
QString insertStatement(const CopiedTable& table, qsizetype rows) {
    QStringList parameters(table.columns.size(), QStringLiteral("?"));
    const QString row = QLatin1Char('(') + parameters.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringLiteral("insert into %1(%2) values %3")
        .arg(identifierInStatement(table.name), table.columns.join(QStringLiteral(", ")),
             QStringList(rows, row).join(QStringLiteral(", ")));
}

// A batch of rows goes in with one statement: the server works out a table's generated columns anew for
// each statement, which for one row costs more than the row.
void insertRows(SqlConnection& destination, const CopiedTable& table, const std::vector<QVariantList>& rows) {
    Statement insert(destination, insertStatement(table, static_cast<qsizetype>(rows.size())));
    int index = 0;
    for (const QVariantList& row : rows)
        for (const QVariant& value : row)
            insert.bind(++index, value);
    insert.step();
}

KeyOrderedRows rowsOf(SqlConnection& connection, const CopiedTable& table) {
    return {connection, identifierInStatement(table.name), table.key, table.columns, batchRowsOf(table)};
}

void copyRows(SqlConnection& source, SqlConnection& destination, CopiedTable& table, CopiedRows& progress) {
    KeyOrderedRows rows = rowsOf(source, table);
    std::vector<QVariantList> batch;
    RowsDigest digest;
    while (rows.next()) {
        batch.push_back(rows.row());
        if (static_cast<int>(batch.size()) == batchRowsOf(table)) {
            insertRows(destination, table, batch);
            batch.clear();
        }
        digest.add(rows.row());
        ++table.rows;
        progress.advance();
    }
    if (!batch.empty())
        insertRows(destination, table, batch);
    table.digest = digest.result();
}

// The new archive comes with a verifier of its own, which gives way to the source's.
void copyTables(SqlConnection& source, SqlConnection& destination, std::vector<CopiedTable>& tables,
                const QString& databasePassword, CopiedRows& progress) {
    writeNewArchive(destination, databasePassword);
    execute(destination, QStringLiteral("delete from database_password"));
    for (CopiedTable& table : tables) {
        if (table.yearly)
            for (const QString& sql : SqlDialect::createYearlyTable(destination.engine(), table.name))
                execute(destination, sql);
        copyRows(source, destination, table, progress);
        // The server's row key of account and database_password numbers its rows by itself.
        const QString followKeys =
            SqlDialect::followKeys(destination.engine(), identifierInStatement(table.name), table.key);
        if (table.key != u"rowid" && !followKeys.isEmpty())
            execute(destination, followKeys);
    }
}

// Reads every table back from the destination and compares it with what was read from the source.
void verifyTables(SqlConnection& destination, const std::vector<CopiedTable>& tables, CopiedRows& progress) {
    for (const CopiedTable& table : tables) {
        KeyOrderedRows rows = rowsOf(destination, table);
        RowsDigest digest;
        qint64 count = 0;
        while (rows.next()) {
            digest.add(rows.row());
            ++count;
            progress.advance();
        }
        if (count != table.rows || digest.result() != table.digest)
            throw DatabaseError(QStringLiteral("the copy of table %1 differs from the source (%2 rows of %3)")
                                    .arg(table.name)
                                    .arg(count)
                                    .arg(table.rows)
                                    .toStdString());
    }
}

// What the destination holds before the copy: nothing, or an archive whose tables the copy replaces.
enum class Destination { Empty, Replaced };

// A replaced archive's tables go into the kept generation, and its counters go on past every key it handed
// out, in the same transaction as the copy.
void fill(SqlConnection& source, SqlConnection& destination, Destination was,
          std::vector<CopiedTable>& tables, const QString& databasePassword, CopiedRows& progress) {
    KeyCounters replaced;
    if (was == Destination::Replaced) {
        beginHoldingArchive(destination);
        replaced = keepReplacedArchive(destination);
    } else {
        execute(destination, QStringLiteral("begin"));
    }
    copyTables(source, destination, tables, databasePassword, progress);
    if (was == Destination::Replaced)
        continueCounters(destination, replaced);
    verifyTables(destination, tables, progress);
    execute(destination, QStringLiteral("commit"));
}

void copyIntoServer(SqlConnection& source, const QString& uri, Destination was,
                    std::vector<CopiedTable>& tables, const QString& databasePassword, CopiedRows& progress) {
    ServerConnection destination(uri);
    try {
        fill(source, destination, was, tables, databasePassword, progress);
    } catch (const DatabaseError&) {
        if (destination.inTransaction())
            execute(destination, QStringLiteral("rollback"));
        throw;
    }
}

// Built under a temporary name, as createArchive builds a new file, and removed unless whole. Being
// nobody's archive until renamed, it needs no journal meanwhile; it gets the archive's at the end.
void copyIntoFile(SqlConnection& source, const QString& path, std::vector<CopiedTable>& tables,
                  const QString& databasePassword, CopiedRows& progress) {
    QTemporaryFile partial(path + QStringLiteral(".partial-XXXXXX"));
    if (!partial.open())
        throw DatabaseError(("cannot create " + path + ": " + partial.errorString()).toStdString());
    partial.close();
    {
        SqliteFile destination(partial.fileName(), SqliteFile::Access::ReadWrite);
        destination.execute(QStringLiteral("pragma journal_mode=off"));
        fill(source, destination, Destination::Empty, tables, databasePassword, progress);
        destination.execute(QStringLiteral("pragma journal_mode=wal"));
    }
    if (!QFile::rename(partial.fileName(), path))
        throw DatabaseError(("cannot create " + path).toStdString());
}

using Writer =
    std::function<void(SqlConnection& source, std::vector<CopiedTable>& tables, CopiedRows& progress)>;

// Checks the source, then has write copy one unchanging view of it, though its tables are read in many
// statements.
CopiedArchive copyFrom(const QString& source, const QString& databasePassword,
                       const std::function<void(qint64, qint64)>& progress, const Writer& write) {
    checkSourceFile(source);
    Archive from(source);
    SqlConnection& connection = from.connection();
    checkSourceArchive(source, connection, databasePassword);
    execute(connection, SqlDialect::beginSnapshot(connection.engine()));
    std::vector<CopiedTable> tables = tablesToCopy(connection);
    CopiedRows counted(progress, 2 * rowCount(connection, tables));
    write(connection, tables, counted);
    CopiedArchive copied{static_cast<int>(tables.size())};
    for (const CopiedTable& table : tables)
        copied.rows += table.rows;
    return copied;
}

}  // namespace

CopiedArchive copyArchive(const QString& source, const QString& destination, const QString& databasePassword,
                          const std::function<void(qint64 done, qint64 total)>& progress) {
    return copyFrom(source, databasePassword, progress,
                    [&](SqlConnection& connection, std::vector<CopiedTable>& tables, CopiedRows& counted) {
                        checkDestination(destination);
                        if (isServerArchiveName(destination))
                            copyIntoServer(connection, destination, Destination::Empty, tables,
                                           databasePassword, counted);
                        else
                            copyIntoFile(connection, destination, tables, databasePassword, counted);
                    });
}

CopiedArchive replaceServerArchive(const QString& source, const QString& uri, const QString& databasePassword,
                                   const std::function<void(qint64 done, qint64 total)>& progress) {
    return copyFrom(source, databasePassword, progress,
                    [&](SqlConnection& connection, std::vector<CopiedTable>& tables, CopiedRows& counted) {
                        copyIntoServer(connection, uri, Destination::Replaced, tables, databasePassword,
                                       counted);
                    });
}

}  // namespace morvalen
