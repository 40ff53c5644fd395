/*
 * Keeps a picture as a record in Image_info, a blob row in the yearly table which that record
 * names, and an optional row in Picture_preview. Adding and modifying each hold one transaction
 * over all of these and the activity log, writing the record first and the log entry last. The
 * smaller functions work inside whatever transaction the caller has open; only chk_db starts one
 * when there is none. Every table name passes the year check before it is joined into a statement.
 */
#include "database/YearTables.h"

#include <QVariantMap>
#include <optional>

#include "database/ActivityLog.h"
#include "database/CustomerRecords.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/Identifier.h"
#include "database/RowChecks.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"
#include "database/StoringPictures.h"
#include "database/TrimmedText.h"
#include "database/YearlyTable.h"

namespace morvalen {

namespace {

// The trimmed name when it is a year.
std::optional<QString> yearOf(const QString& tableName) {
    // Trimming comes before the test, so " 1402 " yields "1402", while "140" and "14021" yield
    // nothing.
    const QString name = trimmedText(tableName);
    if (!isYearlyTableName(name))
        return std::nullopt;
    return name;
}

// The trimmed year, or a refusal: a stored value never reaches a statement as anything but a year.
QString yearTable(const QString& tableName) {
    const std::optional<QString> year = yearOf(tableName);
    if (!year)
        throw DatabaseError(("not the name of a yearly picture table: '" + tableName + "'").toStdString());
    return *year;
}

// Runs one statement with named parameters and no result on the connection; returns the rows it
// inserted, changed or deleted.
int execute(DatabaseConnection& connection, const QString& sql, const QVariantMap& parameters = {}) {
    Statement statement(connection, sql);
    statement.bind(parameters);
    // Rows are stepped past until none is left, so the statement has run to its end before its
    // changes are counted.
    while (statement.step()) {
    }
    return statement.changedRows();
}

// The dialect may give several statements for one table. They run in order with no transaction
// here, so the caller holds one to keep a half-made table from staying behind.
void createYearlyTable(DatabaseConnection& connection, const QString& year) {
    for (const QString& sql : SqlDialect::createYearlyTable(connection.engine(), year))
        execute(connection, sql);
}

std::string recordGone(qint32 ID, qint32 customerId) {
    return QStringLiteral("customer %1 has no picture record %2").arg(customerId).arg(ID).toStdString();
}

void deletePreview(DatabaseConnection& connection, qint32 ID) {
    execute(connection, QStringLiteral("delete from Picture_preview where ID=:p1"),
            {{QStringLiteral("p1"), ID}});
}

// No digest is stored as null, which matches none.
QVariant digestValue(const QString& digest) {
    return digest.isEmpty() ? QVariant() : QVariant(digest);
}

// The new record's ID comes from its own insert: another program may add a record at the same time.
qint32 insertRecord(DatabaseConnection& connection, const NewPicture& picture, const QString& Sal) {
    Statement insert(connection, QStringLiteral("insert into Image_info(Radif_Customer, DDate, TableName,"
                                                " Description, Digest) values(:p1, :p2, :p3, :p4, :p5)"
                                                " returning ID"));
    insert.bind({{QStringLiteral("p1"), picture.customerId},
                 {QStringLiteral("p2"), picture.DDate},
                 {QStringLiteral("p3"), Sal},
                 {QStringLiteral("p4"), picture.description},
                 {QStringLiteral("p5"), digestValue(picture.digest)}});
    insert.step();
    const auto ID = static_cast<qint32>(insert.int64(0));
    // The ID is read while the statement still stands on the returned row; only then is the
    // statement run to its end.
    while (insert.step()) {
    }
    return ID;
}

}  // namespace

void chk_db(DatabaseConnection& connection, const QString& tableName) {
    const std::optional<QString> year = yearOf(tableName);
    if (!year)
        return;
    try {
        if (tableExists(connection, *year))
            return;
        // Inside a caller's transaction the new table joins it and is kept or undone with the
        // caller's other writes. Otherwise a transaction opened here makes the creating statements
        // take effect together.
        if (connection.inTransaction()) {
            createYearlyTable(connection, *year);
            return;
        }
        Transaction transaction(connection);
        createYearlyTable(connection, *year);
        transaction.commit();
    } catch (const DatabaseError&) {
        // The statement that uses the table reports what went wrong.
    }
}

void InsertPictureBlob(DatabaseConnection& connection, const QString& Sal, qint32 ID,
                       const QByteArray& blob) {
    // A table name cannot be a bound parameter, so it becomes part of the text once yearTable has
    // let it through. No search is made for a row the record already has, which is why
    // modifyPicture comes here only after an update found none.
    execute(connection,
            QStringLiteral("insert into ") + quotedIdentifier(yearTable(Sal)) +
                QStringLiteral("(Radif_info, fldFile) values(:p1, :p2)"),
            {{QStringLiteral("p1"), ID}, {QStringLiteral("p2"), blob}});
}

int ReplacePictureBlob(DatabaseConnection& connection, const QString& tableName, qint32 ID,
                       const QByteArray& blob) {
    const QString table = quotedIdentifier(yearTable(tableName));
    return execute(
        connection,
        QStringLiteral("update ") + table + QStringLiteral(" set fldFile = :p1 where radif_info = :p2"),
        {{QStringLiteral("p1"), blob}, {QStringLiteral("p2"), ID}});
}

QByteArray ReadPictureBlob(DatabaseConnection& connection, const QString& tableName, qint32 ID) {
    Statement query(connection, QStringLiteral("select fldFile from ") +
                                    quotedIdentifier(yearTable(tableName)) +
                                    QStringLiteral(" where radif_info=:P1 Order By id limit 1"));
    query.bind({{QStringLiteral("P1"), ID}});
    // An empty result does not tell a record without a row from one whose row holds an empty blob.
    return query.step() ? query.value(0).toByteArray() : QByteArray();
}

std::optional<StoredPreview> ReadPreview(DatabaseConnection& connection, qint32 ID) {
    Statement query(connection,
                    QStringLiteral("select preview, width, height from Picture_preview where ID=:P1"));
    query.bind({{QStringLiteral("P1"), ID}});
    if (!query.step())
        return std::nullopt;
    return StoredPreview{query.value(0).toByteArray(), QSize(query.value(1).toInt(), query.value(2).toInt())};
}

void StorePreview(DatabaseConnection& connection, qint32 ID, const StoredPreview& preview) {
    // Selecting from Image_info makes the record a condition of the insert: if there is no record
    // 7, the select gives no row and nothing is written. If there is one, a preview row 7 is
    // inserted, or the one already there takes the new values through "excluded".
    execute(connection,
            QStringLiteral("insert into Picture_preview(ID, preview, width, height)"
                           " select ID, :p1, :p2, :p3 from Image_info where ID=:p4 on conflict(ID) do update"
                           " set preview=excluded.preview, width=excluded.width, height=excluded.height"),
            {{QStringLiteral("p1"), preview.bytes},
             {QStringLiteral("p2"), preview.pictureSize.width()},
             {QStringLiteral("p3"), preview.pictureSize.height()},
             {QStringLiteral("p4"), ID}});
}

// Two deletes in two tables: for both to happen or neither, the caller must hold a transaction. A
// name that is not a year throws before either runs.
void DeletePictureRows(DatabaseConnection& connection, qint32 ID, const QString& tableName) {
    execute(connection,
            QStringLiteral("delete from ") + quotedIdentifier(yearTable(tableName)) +
                QStringLiteral(" where radif_info=:p1"),
            {{QStringLiteral("p1"), ID}});
    deletePreview(connection, ID);
}

qint32 addPicture(DatabaseConnection& connection, const NewPicture& picture) {
    // Checked before the transaction opens, so a refused name leaves nothing to undo.
    const QString Sal = yearTable(picture.Sal);
    // Declared ahead of the transaction, so it is destroyed after it and still held while the
    // transaction ends, also when an exception leaves the function.
    const StoringPictures::Hold storing;
    Transaction transaction(connection);
    // The record first, as every writer takes the picture records before anything else: a restore of the
    // server archive, which holds them, ends before the year's table is looked for.
    const qint32 ID = insertRecord(connection, picture, Sal);
    // Looked for once the record is in, which waited for any deletion or merge of the customer under way.
    if (!customerExists(connection, picture.customerId))
        throw RecordGone(QStringLiteral("no customer has the id %1").arg(picture.customerId).toStdString());
    // Runs inside the transaction opened above. If the table could not be made, this returns
    // quietly and the blob insert below throws.
    chk_db(connection, Sal);
    InsertPictureBlob(connection, Sal, ID, picture.blob);
    if (!picture.preview.bytes.isEmpty())
        StorePreview(connection, ID, picture.preview);
    logActivity(connection, Activity::Add, {picture.customerId, ID});
    transaction.commit();
    return ID;
}

void modifyPicture(DatabaseConnection& connection, const PictureChange& change) {
    const QString table = yearTable(change.tableName);
    const StoringPictures::Hold storing;
    Transaction transaction(connection);
    const int changed =
        execute(connection,
                QStringLiteral("update Image_info set description=:p1,DDate=:p2,Digest=:p5 where ID=:p3 and"
                               " Radif_Customer=:p4"),
                {{QStringLiteral("p1"), change.description},
                 {QStringLiteral("p2"), change.DDate},
                 {QStringLiteral("p3"), change.ID},
                 {QStringLiteral("p4"), change.customerId},
                 {QStringLiteral("p5"), digestValue(change.digest)}});
    // The update asks for both ID and customer: if record 7 belongs to customer 3 and the change
    // names customer 4, no row matches, and the throw comes before the blob or preview is touched.
    if (changed == 0)
        throw RecordGone(recordGone(change.ID, change.customerId));
    chk_db(connection, table);
    // Zero rows updated means that the record has no blob row yet, so one is inserted.
    if (ReplacePictureBlob(connection, table, change.ID, change.blob) == 0)
        InsertPictureBlob(connection, table, change.ID, change.blob);
    // Done even when no new preview follows, since the old one shows the replaced picture and
    // would otherwise stay beside the new blob.
    deletePreview(connection, change.ID);
    if (!change.preview.bytes.isEmpty())
        StorePreview(connection, change.ID, change.preview);
    logActivity(connection, Activity::Change, {change.customerId, change.ID});
    transaction.commit();
}

}  // namespace morvalen
