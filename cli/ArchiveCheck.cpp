#include "cli/ArchiveCheck.h"

#include <sqlite3.h>
#include <memory>

#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/SchemaVersion.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "database/Table.h"
#include "database/YearlyTable.h"
#include "pictures/PictureBlob.h"

namespace {

// The characters that trimming removes from the ends of a text: codes 1 to 32.
QString blanks() {
    QString characters;
    for (char16_t code = 1; code <= 32; ++code)
        characters += QChar(code);
    return characters;
}

// A record's blob lives in the table its trimmed `TableName` names.
const QString kRecordTable = QStringLiteral("trim(TableName, :B)");

// How long to wait for a program that holds the archive locked while it writes, as the program itself
// waits for another.
constexpr int kBusyTimeoutMs = 5000;

QStringList integrityProblems(sqlite3* db) {
    Statement check(db, QStringLiteral("pragma integrity_check"));
    QStringList problems;
    while (check.step()) {
        const QString line = check.value(0).toString();
        if (line != u"ok")
            problems << QStringLiteral("integrity: ") + line;
    }
    return problems;
}

QStringList yearlyTables(sqlite3* db) {
    Statement tables(db, QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    QStringList years;
    while (tables.step()) {
        if (isYearlyTableName(tables.value(0).toString()))
            years << tables.value(0).toString();
    }
    return years;
}

QStringList missingTables(sqlite3* db, const QStringList& years) {
    Statement named(
        db, QStringLiteral("select %1, count(*) from Image_info group by 1 order by 1").arg(kRecordTable));
    named.bind({{QStringLiteral("B"), blanks()}});
    QStringList problems;
    while (named.step()) {
        const QString table = named.value(0).toString();
        if (isYearlyTableName(table) && !years.contains(table))
            problems << QStringLiteral("table \"%1\", named by %2 picture records, is missing")
                            .arg(table)
                            .arg(named.int64(1));
    }
    return problems;
}

// Records whose table name is not a year: their picture can be neither read nor deleted.
QStringList recordsNamingNoYear(sqlite3* db) {
    Statement records(db, QStringLiteral("select ID, %1 from Image_info where %1 is null or "
                                         "%1 not glob '[0-9][0-9][0-9][0-9]' order by ID")
                              .arg(kRecordTable));
    records.bind({{QStringLiteral("B"), blanks()}});
    QStringList problems;
    while (records.step())
        problems << QStringLiteral("picture record %1 names \"%2\", which is not a yearly table")
                        .arg(records.int64(0))
                        .arg(records.value(1).toString());
    return problems;
}

QStringList recordsWithoutBlob(sqlite3* db, const QString& year) {
    Statement records(db,
                      QStringLiteral("select ID from Image_info where %1 = :Y and ID not in "
                                     "(select radif_info from %2 where radif_info is not null) order by ID")
                          .arg(kRecordTable, quotedIdentifier(year)));
    records.bind({{QStringLiteral("B"), blanks()}, {QStringLiteral("Y"), year}});
    QStringList problems;
    while (records.step())
        problems << QStringLiteral("picture record %1 has no blob row in table %2")
                        .arg(records.int64(0))
                        .arg(year);
    return problems;
}

QStringList blobRowsWithoutRecord(sqlite3* db, const QString& year) {
    Statement rows(
        db, QStringLiteral("select ID, radif_info from %1 where radif_info is null or radif_info not in "
                           "(select ID from Image_info where %2 = :Y) order by ID")
                .arg(quotedIdentifier(year), kRecordTable));
    rows.bind({{QStringLiteral("B"), blanks()}, {QStringLiteral("Y"), year}});
    QStringList problems;
    while (rows.step()) {
        const QString record = rows.value(1).isNull() ? QStringLiteral("none") : rows.value(1).toString();
        problems << QStringLiteral(
                        "row %1 of table %2 belongs to no picture record of that table (radif_info %3)")
                        .arg(rows.int64(0))
                        .arg(year, record);
    }
    return problems;
}

// Each blob is read whole, one at a time, and decoded as the picture views would.
QStringList blobsThatAreNotPictures(sqlite3* db, const QString& year) {
    Statement rows(
        db, QStringLiteral("select ID, radif_info, fldfile from %1 order by ID").arg(quotedIdentifier(year)));
    QStringList problems;
    while (rows.step()) {
        const QByteArray blob = rows.value(2).toByteArray();
        if (!PictureBlob::read(blob))
            problems << QStringLiteral(
                            "row %1 of table %2 (picture record %3) holds %4 bytes that are not a picture")
                            .arg(rows.int64(0))
                            .arg(year, rows.value(1).toString())
                            .arg(blob.size());
    }
    return problems;
}

bool hasPreviewTable(sqlite3* db) {
    Statement table(db, QStringLiteral("select 1 from sqlite_master where type = 'table' and name = "
                                       "'Picture_preview'"));
    return table.step();
}

QStringList previewsWithoutRecord(sqlite3* db) {
    if (!hasPreviewTable(db))
        return {};
    Statement previews(db, QStringLiteral("select ID from Picture_preview where ID not in "
                                          "(select ID from Image_info) order by ID"));
    QStringList problems;
    while (previews.step())
        problems << QStringLiteral("a preview belongs to picture record %1, which does not exist")
                        .arg(previews.int64(0));
    return problems;
}

QStringList linkProblems(sqlite3* db) {
    const QStringList years = yearlyTables(db);
    QStringList problems = recordsNamingNoYear(db) + missingTables(db, years) + previewsWithoutRecord(db);
    for (const QString& year : years)
        problems << recordsWithoutBlob(db, year) << blobRowsWithoutRecord(db, year)
                 << blobsThatAreNotPictures(db, year);
    return problems;
}

qint64 recordsWithoutPreview(sqlite3* db) {
    Statement count(db, hasPreviewTable(db)
                            ? QStringLiteral("select count(*) from Image_info where ID not in "
                                             "(select ID from Picture_preview)")
                            : QStringLiteral("select count(*) from Image_info"));
    count.step();
    return count.int64(0);
}

QStringList schemaProblems(SqlConnection& db) {
    const int version = schemaVersionOf(db);
    if (version > latestSchemaVersion())
        return {QStringLiteral("schema version %1 is newer than version %2 of this program")
                    .arg(version)
                    .arg(latestSchemaVersion())};
    return missingSchemaParts(db);
}

std::unique_ptr<SqliteFile> openedForCheck(const QString& path) {
    const ArchiveKind kind = archiveKindOf(path);
    if (kind == ArchiveKind::Jet)
        throw DatabaseError(
            (path + QStringLiteral(" is a legacy Access archive: convert it with import")).toStdString());
    if (kind != ArchiveKind::Sqlite)
        throw DatabaseError((path + QStringLiteral(" is not an archive")).toStdString());
    auto file = std::make_unique<SqliteFile>(path, SqliteFile::Access::ReadOnly);
    sqlite3_busy_timeout(file->handle(), kBusyTimeoutMs);
    return file;
}

}  // namespace

ArchiveSchemaState archiveSchemaState(const QString& path) {
    const std::unique_ptr<SqliteFile> file = openedForCheck(path);
    ArchiveSchemaState state{schemaVersionOf(*file)};
    try {
        state.recordsWithoutPreview = recordsWithoutPreview(file->handle());
    } catch (const DatabaseError&) {
        // An archive without its picture records: archiveProblems names what is missing.
    }
    return state;
}

QStringList archiveProblems(const QString& path) {
    const std::unique_ptr<SqliteFile> file = openedForCheck(path);
    QStringList problems = integrityProblems(file->handle());
    try {
        problems << schemaProblems(*file) << linkProblems(file->handle());
    } catch (const DatabaseError& e) {
        problems << QStringLiteral("cannot read on: ") + QString::fromUtf8(e.what());
    }
    return problems;
}
