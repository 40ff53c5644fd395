#include "database/ArchiveFile.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/DatabaseError.h"
#include "database/Statement.h"
#include "session/PasswordHash.h"

namespace {

// Searched columns collate without regard to ASCII case, as the legacy engine compared texts, and
// their indexes serve prefix LIKE searches.
const char* const schema[] = {
    "pragma journal_mode=wal",
    "create table Customer(id integer primary key autoincrement, name text collate nocase,"
    " family text collate nocase, nf text, phone text collate nocase, mobail text collate nocase,"
    " melicode text collate nocase)",
    "create table Image_info(ID integer primary key autoincrement, Radif_Customer integer,"
    " DDate text collate nocase, TableName text, Description text collate nocase)",
    "create table account(password text)",
    "create table database_password(verifier text not null)",
    "create index Customer_name on Customer(name)",
    "create index Customer_family on Customer(family)",
    "create index Customer_phone on Customer(phone)",
    "create index Customer_mobail on Customer(mobail)",
    "create index Customer_melicode on Customer(melicode)",
    "create index Image_info_customer on Image_info(Radif_Customer)",
    "create index Image_info_DDate on Image_info(DDate)",
    "create index Image_info_Description on Image_info(Description)",
};

class SqliteFile {
public:
    explicit SqliteFile(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throwDatabaseError(db_);
    }
    ~SqliteFile() { sqlite3_close(db_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

void run(sqlite3* db, const QString& sql) {
    Statement statement(db, sql);
    while (statement.step()) {
    }
}

void writeSchema(const QString& path, const QString& databasePassword) {
    SqliteFile file(path);
    for (const char* sql : schema)
        run(file.db(), QString::fromLatin1(sql));
    Statement verifier(file.db(), QStringLiteral("insert into database_password(verifier) values(:P1)"));
    verifier.bind({{QStringLiteral("P1"), hashPassword(databasePassword, HashCost::Minimal)}});
    verifier.step();
}

}  // namespace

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
    if (QFileInfo::exists(path))
        throw DatabaseError(("will not replace the existing file " + path).toStdString());
    // Built under a temporary name, so that a failure never leaves a half-made archive at path.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        writeSchema(partial, databasePassword);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw DatabaseError(("cannot create " + path).toStdString());
    }
}
