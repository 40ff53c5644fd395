#include "database/ArchiveFile.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "database/DatabaseError.h"
#include "database/LetterForms.h"
#include "database/PasswordHash.h"
#include "database/SchemaVersion.h"
#include "database/ServerConnection.h"
#include "database/SqlDialect.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"

namespace morvalen {

namespace {

// SQLite calls back after this many steps of its virtual machine: a few times a second.
constexpr int kStepsBetweenCalls = 100000;

// Searched columns collate without regard to ASCII case, as the legacy engine compared texts. Each
// searched text column has a folded twin (see LetterForms.h), and a customer's number its decimal
// text, computed by the engine and indexed, so that prefix searches use an index. This is the first
// version of the schema; each later version adds its step (see SchemaVersion.h). SqlDialect.h says
// what the words in braces are on each engine.
QStringList schema(Engine engine, int version) {
    const auto folded = [engine](const QString& column) {
        return SqlDialect::foldedColumnDefinition(engine, column);
    };
    QStringList statements = {
        QStringLiteral("create table Customer(id {key}, name text {nocase},"
                       " family text {nocase}, nf text, phone text {nocase},"
                       " mobail text {nocase}, melicode text {nocase},"
                       " id_text text {nocase} generated always as (cast(id as text)) stored, ") +
            QStringList{folded(QStringLiteral("name")), folded(QStringLiteral("family")),
                        folded(QStringLiteral("phone")), folded(QStringLiteral("mobail")),
                        folded(QStringLiteral("melicode"))}
                .join(QStringLiteral(", ")) +
            QLatin1Char(')'),
        QStringLiteral("create table Image_info(ID {key}, Radif_Customer integer,"
                       " DDate text {nocase}, TableName text, Description text {nocase}, ") +
            folded(QStringLiteral("DDate")) + QStringLiteral(", ") + folded(QStringLiteral("Description")) +
            QLatin1Char(')'),
        QStringLiteral("create table account({rowid}password text)"),
        QStringLiteral("create table database_password({rowid}verifier text not null)"),
        QStringLiteral("create index Customer_mobail on Customer(mobail)"),
        QStringLiteral("create index Image_info_customer on Image_info(Radif_Customer)"),
    };
    statements << QStringLiteral("create index Customer_id_text on Customer(id_text)");
    for (const char* column : {"name", "family", "phone", "mobail", "melicode"})
        statements << QStringLiteral("create index Customer_%1_fold on Customer(%1_fold)")
                          .arg(QLatin1String(column));
    for (const char* column : {"DDate", "Description"})
        statements << QStringLiteral("create index Image_info_%1_fold on Image_info(%1_fold)")
                          .arg(QLatin1String(column));
    for (QString& statement : statements)
        statement = SqlDialect::schemaStatement(engine, statement);
    return statements + SqlDialect::schemaVersionTable(engine) +
           schemaSteps(engine, kFirstSchemaVersion, version);
}

void execute(SqlConnection& connection, const QString& sql) {
    Statement statement(connection, sql);
    while (statement.step()) {
    }
}

void createTables(SqlConnection& connection, int version) {
    for (const QString& sql : schema(connection.engine(), version))
        execute(connection, sql);
}

void writeSchema(SqlConnection& connection, const QString& databasePassword) {
    execute(connection, QStringLiteral("begin"));
    writeNewArchive(connection, databasePassword);
    execute(connection, QStringLiteral("commit"));
}

// The journal mode first: it cannot change inside a transaction.
void writeSchemaFile(const QString& path, const QString& databasePassword) {
    SqliteFile file(path, SqliteFile::Access::ReadWrite);
    file.execute(QStringLiteral("pragma journal_mode=wal"));
    writeSchema(file, databasePassword);
}

// A new archive goes only into a server database that holds no table yet.
void createServerArchive(const QString& uri, const QString& databasePassword) {
    ServerConnection server(uri);
    Statement tables(server, SqlDialect::tables(Engine::Server));
    if (tables.step())
        throw DatabaseError(("will not write into the server database " + shownArchiveName(uri) +
                             ", which already holds tables")
                                .toStdString());
    writeSchema(server, databasePassword);
}

[[noreturn]] void refuse(const QString& path, const QString& why) {
    throw DatabaseError((path + QStringLiteral(": ") + why).toStdString());
}

// Calls `working` while SQLite runs long statements on db.
class WorkingCalls {
public:
    WorkingCalls(sqlite3* db, const std::function<void()>& working) : db_(db), working_(working) {
        sqlite3_progress_handler(db_, kStepsBetweenCalls, &WorkingCalls::call, this);
    }
    ~WorkingCalls() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    WorkingCalls(const WorkingCalls&) = delete;
    WorkingCalls& operator=(const WorkingCalls&) = delete;

private:
    static int call(void* self) {
        static_cast<WorkingCalls*>(self)->working_();
        return 0;
    }

    sqlite3* db_;
    const std::function<void()>& working_;
};

void checkIntegrity(const QString& path, sqlite3* db, const std::function<void()>& working) {
    const WorkingCalls calls(db, working);
    Statement check(db, QStringLiteral("pragma integrity_check(1)"));
    const QString verdict = check.step() ? check.value(0).toString() : QString();
    if (verdict != u"ok")
        refuse(path, QStringLiteral("the integrity check finds: ") + verdict);
}

QStringList columnsOf(SqlConnection& connection, const QString& table) {
    Statement columns(connection, SqlDialect::columnsOf(connection.engine()));
    columns.bind({{QStringLiteral("P1"), table}});
    QStringList names;
    while (columns.step())
        names << columns.value(0).toString();
    return names;
}

void checkSchema(const QString& path, SqlConnection& db) {
    const int version = schemaVersionOf(db);
    if (version > latestSchemaVersion())
        refuse(path, QStringLiteral("schema version %1 is newer than version %2 of this program")
                         .arg(version)
                         .arg(latestSchemaVersion()));
    const QStringList missing = missingSchemaParts(db);
    if (!missing.isEmpty())
        refuse(path, missing.first());
}

}  // namespace

// Compared with the schema of a new archive of the same version, made in memory.
QStringList missingSchemaParts(SqlConnection& connection) {
    SqliteFile model(QStringLiteral(":memory:"), SqliteFile::Access::Create);
    createTables(model, std::min(schemaVersionOf(connection), latestSchemaVersion()));
    Statement tables(model, SqlDialect::tables(Engine::Sqlite));
    QStringList missing;
    while (tables.step()) {
        const QString table = tables.value(0).toString();
        const QStringList present = columnsOf(connection, table);
        if (present.isEmpty()) {
            missing << QStringLiteral("no table %1").arg(table);
            continue;
        }
        for (const QString& column : columnsOf(model, table))
            if (!present.contains(column, Qt::CaseInsensitive))
                missing << QStringLiteral("no column %1 in table %2").arg(column, table);
    }
    return missing;
}

void writeNewArchive(SqlConnection& connection, const QString& databasePassword) {
    createTables(connection, latestSchemaVersion());
    execute(connection, SqlDialect::writeSchemaVersion(connection.engine(), latestSchemaVersion()));
    Statement verifier(connection, QStringLiteral("insert into database_password(verifier) values(:P1)"));
    verifier.bind({{QStringLiteral("P1"), hashPassword(databasePassword, HashCost::Minimal)}});
    verifier.step();
}

ArchiveKind archiveKindOf(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return ArchiveKind::Missing;
    const QByteArray head = file.read(20);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return ArchiveKind::Sqlite;
    if (head.mid(4, 16) == QByteArrayLiteral("Standard Jet DB\0"))
        return ArchiveKind::Jet;
    return ArchiveKind::Other;
}

void createArchive(const QString& path, const QString& databasePassword) {
    if (isServerArchiveName(path)) {
        createServerArchive(path, databasePassword);
        return;
    }
    if (QFileInfo::exists(path))
        throw DatabaseError(("will not replace the existing file " + path).toStdString());
    // Built under a temporary name, which is its owner's alone, so that a failure never leaves a
    // half-made archive at path; SQLite gives its journal files the same mode.
    QTemporaryFile partial(path + QStringLiteral(".partial-XXXXXX"));
    if (!partial.open())
        throw DatabaseError(("cannot create " + path + ": " + partial.errorString()).toStdString());
    partial.close();
    writeSchemaFile(partial.fileName(), databasePassword);
    if (!QFile::rename(partial.fileName(), path))
        throw DatabaseError(("cannot create " + path).toStdString());
}

bool databasePasswordMatches(SqlConnection& connection, const QString& databasePassword) {
    Statement verifier(connection, QStringLiteral("select verifier from database_password"));
    return verifier.step() && verifyPassword(verifier.value(0).toString(), databasePassword);
}

void checkArchiveOfOurs(const QString& path, const QString& databasePassword,
                        const std::function<void()>& working) {
    if (archiveKindOf(path) != ArchiveKind::Sqlite)
        refuse(path, QStringLiteral("not an SQLite file"));
    // Opened for writing, though nothing is written, so that SQLite removes its log files again.
    SqliteFile file(path, SqliteFile::Access::ReadWrite);
    checkIntegrity(path, file.handle(), working);
    checkSchema(path, file);
    if (!databasePasswordMatches(file, databasePassword))
        refuse(path, QStringLiteral("made for another database password"));
}

}  // namespace morvalen
