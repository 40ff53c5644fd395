#include "database/YearTables.h"

#include <sqlite3.h>
#include <QVariantMap>
#include <optional>

#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/Statement.h"
#include "database/Table.h"
#include "database/TrimmedText.h"
#include "database/YearlyTable.h"

namespace {

// The trimmed name when it is a year.
std::optional<QString> yearOf(const QString& tableName) {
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

// Runs one statement with named parameters and no result on the connection.
void execute(DatabaseConnection& connection, const QString& sql, const QVariantMap& parameters = {}) {
    Statement statement(connection.handle(), sql);
    statement.bind(parameters);
    statement.step();
}

// Rows that the last statement on the connection inserted, changed or deleted.
int changedRows(DatabaseConnection& connection) {
    return sqlite3_changes(connection.handle());
}

void deletePreview(DatabaseConnection& connection, qint32 ID) {
    execute(connection, QStringLiteral("delete from Picture_preview where ID=:p1"),
            {{QStringLiteral("p1"), ID}});
}

}  // namespace

void chk_db(DatabaseConnection& connection, const QString& tableName) {
    const std::optional<QString> year = yearOf(tableName);
    if (!year)
        return;
    const QString quoted = quotedIdentifier(*year);
    try {
        execute(connection, createYearlyTableSql(quoted));
        execute(connection, createYearlyIndexSql(*year, quoted));
    } catch (const DatabaseError&) {
        // Above all, the table exists already; whatever else failed, the next statement reports.
    }
}

void InsertPictureBlob(DatabaseConnection& connection, const QString& Sal, qint32 ID,
                       const QByteArray& blob) {
    execute(connection,
            QStringLiteral("insert into ") + quotedIdentifier(yearTable(Sal)) +
                QStringLiteral("(Radif_info, fldFile) values(:p1, :p2)"),
            {{QStringLiteral("p1"), ID}, {QStringLiteral("p2"), blob}});
}

int ReplacePictureBlob(DatabaseConnection& connection, const QString& tableName, qint32 ID,
                       const QByteArray& blob) {
    const QString table = quotedIdentifier(yearTable(tableName));
    execute(connection,
            QStringLiteral("update ") + table + QStringLiteral(" set fldFile = :p1 where radif_info = :p2"),
            {{QStringLiteral("p1"), blob}, {QStringLiteral("p2"), ID}});
    return changedRows(connection);
}

QByteArray ReadPictureBlob(DatabaseConnection& connection, const QString& tableName, qint32 ID) {
    Statement query(connection.handle(), QStringLiteral("select fldFile from ") +
                                             quotedIdentifier(yearTable(tableName)) +
                                             QStringLiteral(" where radif_info=:P1 Order By id limit 1"));
    query.bind({{QStringLiteral("P1"), ID}});
    return query.step() ? query.value(0).toByteArray() : QByteArray();
}

std::optional<StoredPreview> ReadPreview(DatabaseConnection& connection, qint32 ID) {
    Statement query(connection.handle(),
                    QStringLiteral("select preview, width, height from Picture_preview where ID=:P1"));
    query.bind({{QStringLiteral("P1"), ID}});
    if (!query.step())
        return std::nullopt;
    return StoredPreview{query.value(0).toByteArray(), QSize(query.value(1).toInt(), query.value(2).toInt())};
}

void StorePreview(DatabaseConnection& connection, qint32 ID, const StoredPreview& preview) {
    execute(connection,
            QStringLiteral("insert or replace into Picture_preview(ID, preview, width, height)"
                           " select ID, :p1, :p2, :p3 from Image_info where ID=:p4"),
            {{QStringLiteral("p1"), preview.bytes},
             {QStringLiteral("p2"), preview.pictureSize.width()},
             {QStringLiteral("p3"), preview.pictureSize.height()},
             {QStringLiteral("p4"), ID}});
}

void DeletePicture(DatabaseConnection& connection, qint32 ID, const QString& tableName) {
    const QString table = quotedIdentifier(yearTable(tableName));
    Transaction transaction(connection);
    execute(connection, QStringLiteral("delete from Image_Info where ID=:p1"), {{QStringLiteral("p1"), ID}});
    execute(connection, QStringLiteral("delete from ") + table + QStringLiteral(" where radif_info=:p1"),
            {{QStringLiteral("p1"), ID}});
    deletePreview(connection, ID);
    transaction.commit();
}

qint32 addPicture(DatabaseConnection& connection, const NewPicture& picture) {
    const QString Sal = yearTable(picture.Sal);
    Transaction transaction(connection);
    chk_db(connection, Sal);
    execute(connection,
            QStringLiteral("insert into Image_info(Radif_Customer, DDate, TableName, Description)"
                           " values(:p1, :p2, :p3, :p4)"),
            {{QStringLiteral("p1"), picture.customerId},
             {QStringLiteral("p2"), picture.DDate},
             {QStringLiteral("p3"), Sal},
             {QStringLiteral("p4"), picture.description}});
    const auto ID = static_cast<qint32>(sqlite3_last_insert_rowid(connection.handle()));
    InsertPictureBlob(connection, Sal, ID, picture.blob);
    if (!picture.preview.bytes.isEmpty())
        StorePreview(connection, ID, picture.preview);
    transaction.commit();
    return ID;
}

void modifyPicture(DatabaseConnection& connection, const PictureChange& change) {
    const QString table = yearTable(change.tableName);
    Transaction transaction(connection);
    execute(connection, QStringLiteral("update Image_info set description=:p1,DDate=:p2 where ID=:p3"),
            {{QStringLiteral("p1"), change.description},
             {QStringLiteral("p2"), change.DDate},
             {QStringLiteral("p3"), change.ID}});
    if (changedRows(connection) == 0)
        throw DatabaseError(("no picture record " + QString::number(change.ID)).toStdString());
    chk_db(connection, table);
    if (ReplacePictureBlob(connection, table, change.ID, change.blob) == 0)
        InsertPictureBlob(connection, table, change.ID, change.blob);
    deletePreview(connection, change.ID);
    if (!change.preview.bytes.isEmpty())
        StorePreview(connection, change.ID, change.preview);
    transaction.commit();
}
