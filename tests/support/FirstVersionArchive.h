#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "database/Engine.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "support/Fixtures.h"
#include "support/ServerArchive.h"

using namespace morvalen;

// An archive written by the program before schema versions were recorded (version 1: no preview table),
// kept in tests/fixtures/schema-v1 with the database password it was made with: three customers and
// three pictures, one of them with transparency. See the README beside it.

inline QString firstVersionFixture(const QString& name) {
    return fixtureFile(u"schema-v1/"_qs + name);
}

// A writable copy of the fixture archive in dir.
inline QString copyFirstVersionArchive(const QTemporaryDir& dir, const QString& name = u"archive.mdb"_qs) {
    const QString copy = dir.filePath(name);
    QFile::copy(firstVersionFixture(u"archive.mdb"_qs), copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

inline QString firstVersionDatabasePassword() {
    QFile file(firstVersionFixture(u"database-password.txt"_qs));
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readLine()).trimmed();
}

// Every row of every table but the previews, each value quoted as SQL quotes it (blobs in hex), table by
// table in name order and rows in row order. The picture records' digest, which a later version adds
// empty to older records, is left out, so an upgraded archive reads as it did.
inline QStringList rowsOutsidePreviews(const QString& archive) {
    const SqliteFile file(archive, SqliteFile::Access::ReadOnly);
    Statement tables(file.handle(),
                     u"select name from sqlite_master where type = 'table' and name <> "
                     "'Picture_preview' order by name"_qs);
    QStringList rows;
    while (tables.step()) {
        const QString table = tables.value(0).toString();
        Statement columns(file.handle(),
                          u"select group_concat('quote(\"' || name || '\")', ' || '','' || ') "
                          "from pragma_table_info(:P1) where name <> 'Digest'"_qs);
        columns.bind({{u"P1"_qs, table}});
        columns.step();
        Statement values(file.handle(),
                         u"select %1 from \"%2\" order by rowid"_qs.arg(columns.value(0).toString(), table));
        while (values.step())
            rows << table + u": "_qs + values.value(0).toString();
    }
    return rows;
}

// The first column of every row of sql on the archive, as text.
inline QStringList archiveColumn(const QString& archive, const QString& sql) {
    const SqliteFile file(archive, SqliteFile::Access::ReadOnly);
    Statement statement(file.handle(), sql);
    QStringList values;
    while (statement.step())
        values << statement.value(0).toString();
    return values;
}

// The fixture as an archive of the first version on either engine: a copy of the file, or a database on
// the test cluster. No server archive of the first version was ever made, so the server's is the fixture
// upgraded, copied there and its later steps undone, as the first version would have left it.
class FirstVersionArchive {
public:
    explicit FirstVersionArchive(Engine engine);

    // The file's path, or the server database's URI.
    const QString& name() const { return name_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<ServerArchive> server_;
    QString name_;
};
