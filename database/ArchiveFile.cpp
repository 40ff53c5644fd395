#include "database/ArchiveFile.h"

#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "database/DatabaseError.h"
#include "database/LetterForms.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "session/PasswordHash.h"

namespace {

// Searched columns collate without regard to ASCII case, as the legacy engine compared texts. Each
// searched text column has a folded twin (see LetterForms.h), and a customer's number its decimal
// text, computed by the engine and indexed, so that prefix searches use an index.
QStringList schema() {
    const auto folded = [](const QString& column) {
        return column + QStringLiteral("_fold text collate nocase generated always as (") +
               foldedColumnSql(column) + QStringLiteral(") stored");
    };
    QStringList statements = {
        QStringLiteral("pragma journal_mode=wal"),
        QStringLiteral("create table Customer(id integer primary key autoincrement, name text collate nocase,"
                       " family text collate nocase, nf text, phone text collate nocase,"
                       " mobail text collate nocase, melicode text collate nocase,"
                       " id_text text collate nocase generated always as (cast(id as text)) stored, ") +
            QStringList{folded(QStringLiteral("name")), folded(QStringLiteral("family")),
                        folded(QStringLiteral("phone")), folded(QStringLiteral("mobail")),
                        folded(QStringLiteral("melicode"))}
                .join(QStringLiteral(", ")) +
            QLatin1Char(')'),
        QStringLiteral("create table Image_info(ID integer primary key autoincrement, Radif_Customer integer,"
                       " DDate text collate nocase, TableName text, Description text collate nocase, ") +
            folded(QStringLiteral("DDate")) + QStringLiteral(", ") + folded(QStringLiteral("Description")) +
            QLatin1Char(')'),
        QStringLiteral("create table account(password text)"),
        QStringLiteral("create table database_password(verifier text not null)"),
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
    return statements;
}

// The journal mode first (it cannot change inside a transaction), then the rest in one transaction.
void writeSchema(const QString& path, const QString& databasePassword) {
    SqliteFile file(path, SqliteFile::Access::Create);
    const QStringList statements = schema();
    file.execute(statements.first());
    file.execute(QStringLiteral("begin"));
    for (const QString& sql : statements.mid(1))
        file.execute(sql);
    Statement verifier(file.handle(), QStringLiteral("insert into database_password(verifier) values(:P1)"));
    verifier.bind({{QStringLiteral("P1"), hashPassword(databasePassword, HashCost::Minimal)}});
    verifier.step();
    file.execute(QStringLiteral("commit"));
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
