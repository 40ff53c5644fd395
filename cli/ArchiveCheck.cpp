/*
 * Examines an archive, either a file or one on a server, and reports its faults as lines of text
 * or its contents as counts. Both entry points open a connection of their own through
 * openedForCheck and then run queries that only read. Most checks compare the two sides of a link:
 * picture records name a yearly table, and blob rows there point back by radif_info. Findings are
 * gathered in lists, so one does not hide the next. A database error stops the gathering; the
 * entry points catch it once the link or count queries have begun, while errors in opening reach
 * the caller.
 */
#include "cli/ArchiveCheck.h"

#include <sqlite3.h>
#include <memory>

#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/Identifier.h"
#include "database/NetworkFilesystem.h"
#include "database/RowChecks.h"
#include "database/SchemaVersion.h"
#include "database/ServerConnection.h"
#include "database/SqlDialect.h"
#include "database/SqliteFile.h"
#include "database/Statement.h"
#include "database/YearlyTable.h"
#include "pictures/PictureBlob.h"

namespace morvalen {

namespace {

// The characters that trimming removes from the ends of a text: codes 1 to 32.
QString blanks() {
    // Includes tab (9), line feed (10) and space (32). The result is bound as :B wherever
    // recordTable is used.
    QString characters;
    for (char16_t code = 1; code <= 32; ++code)
        characters += QChar(code);
    return characters;
}

// A record's blob lives in the table its trimmed `TableName` names.
QString recordTable(SqlConnection& db) {
    // Returns an SQL expression, not a table's name. A statement built with it must bind :B to
    // blanks().
    return SqlDialect::trimmed(db.engine(), QStringLiteral("TableName"), QStringLiteral(":B"));
}

// How long to wait for a program that holds the archive locked while it writes, as the program itself
// waits for another.
constexpr int kBusyTimeoutMs = 5000;

// The server keeps its own files whole; SQLite's check reads every page of the file.
QStringList integrityProblems(SqlConnection& db) {
    if (db.engine() == Engine::Server)
        return {};
    Statement check(db, QStringLiteral("pragma integrity_check"));
    QStringList problems;
    while (check.step()) {
        const QString line = check.value(0).toString();
        // A sound file yields the single row "ok"; otherwise each row describes a problem.
        if (line != u"ok")
            problems << QStringLiteral("integrity: ") + line;
    }
    return problems;
}

QStringList yearlyTables(SqlConnection& db) {
    Statement tables(db, SqlDialect::tables(db.engine()));
    QStringList years;
    while (tables.step()) {
        if (isYearlyTableName(tables.value(0).toString()))
            years << tables.value(0).toString();
    }
    return years;
}

QStringList missingTables(SqlConnection& db, const QStringList& years) {
    // Grouping by the trimmed name counts "1400" and " 1400" together, so a missing table gives
    // one line however many records name it.
    Statement named(
        db, QStringLiteral("select %1, count(*) from Image_info group by 1 order by 1").arg(recordTable(db)));
    named.bind({{QStringLiteral("B"), blanks()}});
    QStringList problems;
    while (named.step()) {
        const QString table = named.value(0).toString();
        // Names that are no year are left to recordsNamingNoYear, so that a record is not reported
        // twice.
        if (isYearlyTableName(table) && !years.contains(table))
            problems << QStringLiteral("table \"%1\", named by %2 picture records, is missing")
                            .arg(table)
                            .arg(named.int64(1));
    }
    return problems;
}

// Records whose table name is not a year: their picture can be neither read nor deleted.
QStringList recordsNamingNoYear(SqlConnection& db) {
    const QString table = recordTable(db);
    // Null is tested on its own because a condition on a null name normally comes out as null, and
    // a where clause keeps only rows for which it is true.
    Statement records(db,
                      QStringLiteral("select ID, %1 from Image_info where %1 is null or not (%2) order by ID")
                          .arg(table, SqlDialect::isFourDigits(db.engine(), table)));
    records.bind({{QStringLiteral("B"), blanks()}});
    QStringList problems;
    while (records.step())
        problems << QStringLiteral("picture record %1 names \"%2\", which is not a yearly table")
                        .arg(records.int64(0))
                        .arg(records.value(1).toString());
    return problems;
}

QStringList recordsWithoutBlob(SqlConnection& db, const QString& year) {
    // The inner null filter is essential: in SQL, "2 not in (1, null)" is null rather than true,
    // so a single blob row without radif_info would hide every record that lacks its blob.
    Statement records(db,
                      QStringLiteral("select ID from Image_info where %1 = :Y and ID not in "
                                     "(select radif_info from %2 where radif_info is not null) order by ID")
                          .arg(recordTable(db), quotedIdentifier(year)));
    records.bind({{QStringLiteral("B"), blanks()}, {QStringLiteral("Y"), year}});
    QStringList problems;
    while (records.step())
        problems << QStringLiteral("picture record %1 has no blob row in table %2")
                        .arg(records.int64(0))
                        .arg(year);
    return problems;
}

QStringList blobRowsWithoutRecord(SqlConnection& db, const QString& year) {
    // The inner query takes only records that name this year. A blob row in 1400 whose record
    // names 1401 is therefore reported, even though the record exists. Rows with a null radif_info
    // need their own test, as "not in" never selects them.
    Statement rows(
        db, QStringLiteral("select ID, radif_info from %1 where radif_info is null or radif_info not in "
                           "(select ID from Image_info where %2 = :Y) order by ID")
                .arg(quotedIdentifier(year), recordTable(db)));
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
QStringList blobsThatAreNotPictures(SqlConnection& db, const QString& year) {
    Statement rows(
        db, QStringLiteral("select ID, radif_info, fldfile from %1 order by ID").arg(quotedIdentifier(year)));
    QStringList problems;
    while (rows.step()) {
        const QByteArray blob = rows.value(2).toByteArray();
        if (PictureBlob::read(blob))
            continue;
        const QString row = QStringLiteral("row %1 of table %2 (picture record %3)")
                                .arg(rows.int64(0))
                                .arg(year, rows.value(1).toString());
        // Separates a recognised picture file that fails to decode from bytes of any other kind.
        // The size reported for the first is that of the kept file, not of the whole blob.
        if (PictureBlob::storageOf(blob) == PictureBlob::Storage::OriginalFile)
            problems << row + QStringLiteral(" keeps a picture file of %1 bytes that no longer decodes")
                                  .arg(PictureBlob::originalFileOf(blob)->size());
        else
            problems << row + QStringLiteral(" holds %1 bytes that are not a picture").arg(blob.size());
    }
    return problems;
}

// Adds to the counters in state, so calling it once per year gives totals for the archive. Blobs
// of neither kind are not counted.
void countBlobKinds(SqlConnection& db, const QString& year, ArchiveSchemaState& state) {
    Statement rows(db, QStringLiteral("select fldfile from %1").arg(quotedIdentifier(year)));
    while (rows.step()) {
        const std::optional<PictureBlob::Storage> storage =
            PictureBlob::storageOf(rows.value(0).toByteArray());
        if (storage == PictureBlob::Storage::RawPixels)
            ++state.rawPixelBlobs;
        else if (storage == PictureBlob::Storage::OriginalFile)
            ++state.originalFileBlobs;
    }
}

bool hasPreviewTable(SqlConnection& db) {
    return tableExists(db, QStringLiteral("Picture_preview"));
}

// An archive older than the bin has none.
qint64 rowsIn(SqlConnection& db, const QString& table) {
    // The table's name is put into the SQL unquoted, so pass only fixed, plain names.
    if (!tableExists(db, table))
        return 0;
    Statement count(db, QStringLiteral("select count(*) from ") + table);
    count.step();
    return count.int64(0);
}

QStringList previewsWithoutRecord(SqlConnection& db) {
    // Without the table there are no previews to be left over, and querying it would throw.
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

QStringList linkProblems(SqlConnection& db) {
    // Lists the tables once. The loop below queries only tables that exist; one that is named but
    // absent is reported by missingTables, where querying it would end the whole check.
    const QStringList years = yearlyTables(db);
    QStringList problems = recordsNamingNoYear(db) + missingTables(db, years) + previewsWithoutRecord(db);
    for (const QString& year : years)
        problems << recordsWithoutBlob(db, year) << blobRowsWithoutRecord(db, year)
                 << blobsThatAreNotPictures(db, year);
    return problems;
}

qint64 recordsWithoutPreview(SqlConnection& db) {
    // Without a preview table no record has a preview, so all of them count.
    Statement count(db, hasPreviewTable(db)
                            ? QStringLiteral("select count(*) from Image_info where ID not in "
                                             "(select ID from Picture_preview)")
                            : QStringLiteral("select count(*) from Image_info"));
    count.step();
    return count.int64(0);
}

QStringList schemaProblems(SqlConnection& db) {
    const int version = schemaVersionOf(db);
    // A newer archive gets this one line only, since its parts cannot be judged by this program's
    // schema. An equal or older version goes on to the search for missing parts.
    if (version > latestSchemaVersion())
        return {QStringLiteral("schema version %1 is newer than version %2 of this program")
                    .arg(version)
                    .arg(latestSchemaVersion())};
    return missingSchemaParts(db);
}

// On a network folder the check holds the archive for itself alone, as the program does, so that no
// program writes beside it. The exclusive lock needs a connection that may write, though the check
// writes nothing; in exclusive locking mode SQLite keeps a WAL's index in its own memory rather than in
// memory shared through the network folder.
std::unique_ptr<SqlConnection> heldForCheck(const QString& path) {
    auto file = std::make_unique<SqliteFile>(path, SqliteFile::Access::ReadWrite);
    // Set before the lock is requested, so that the request waits up to five seconds for a writer
    // instead of failing at once.
    sqlite3_busy_timeout(file->handle(), kBusyTimeoutMs);
    try {
        file->holdExclusively();
    } catch (const DatabaseError&) {
        // The code belongs to the connection's latest call, so it is read before anything else
        // uses the handle. Only a busy archive is reported as in use; other errors pass on
        // unchanged.
        if (sqlite3_errcode(file->handle()) != SQLITE_BUSY)
            throw;
        throw archiveInUse(path);
    }
    return file;
}

std::unique_ptr<SqlConnection> openedForCheck(const QString& path) {
    // Comes first because a server archive's name is not a file path, and the tests below look at
    // a file.
    if (isServerArchiveName(path))
        return std::make_unique<ServerConnection>(path);
    const ArchiveKind kind = archiveKindOf(path);
    if (kind == ArchiveKind::Jet)
        throw DatabaseError(
            (path + QStringLiteral(" is a legacy Access archive: convert it with import")).toStdString());
    if (kind != ArchiveKind::Sqlite)
        throw DatabaseError((path + QStringLiteral(" is not an archive")).toStdString());
    // Asked only once the file is known to be SQLite, so that no lock is sought on a file of
    // another kind.
    if (isOnNetworkFilesystem(path))
        return heldForCheck(path);
    // On a local disk a read-only connection is enough, and other programs may keep the archive
    // open meanwhile.
    auto file = std::make_unique<SqliteFile>(path, SqliteFile::Access::ReadOnly);
    sqlite3_busy_timeout(file->handle(), kBusyTimeoutMs);
    return file;
}

}  // namespace

ArchiveSchemaState archiveSchemaState(const QString& path) {
    const std::unique_ptr<SqlConnection> archive = openedForCheck(path);
    // The version is read outside the try block, so a failure there reaches the caller instead of
    // looking like an archive with nothing in it.
    ArchiveSchemaState state{schemaVersionOf(*archive)};
    try {
        // If one of these queries throws, the counts already stored stay as they are and the later
        // ones keep their initial values.
        state.recordsWithoutPreview = recordsWithoutPreview(*archive);
        state.binnedPictures = rowsIn(*archive, QStringLiteral("Image_info_bin"));
        state.binnedCustomers = rowsIn(*archive, QStringLiteral("Customer_bin"));
        for (const QString& year : yearlyTables(*archive))
            countBlobKinds(*archive, year, state);
    } catch (const DatabaseError&) {
        // An archive without its picture records: archiveProblems names what is missing.
    }
    return state;
}

QStringList archiveProblems(const QString& path) {
    const std::unique_ptr<SqlConnection> archive = openedForCheck(path);
    QStringList problems = integrityProblems(*archive);
    try {
        // Chained << runs from left to right, so the schema problems are already in the list if
        // linkProblems throws. Its own findings are added only when it runs to the end.
        problems << schemaProblems(*archive) << linkProblems(*archive);
    } catch (const DatabaseError& e) {
        // Becomes the last line of the report, telling the reader that the checks stopped there
        // and that the list may be incomplete.
        problems << QStringLiteral("cannot read on: ") + QString::fromUtf8(e.what());
    }
    return problems;
}

}  // namespace morvalen
