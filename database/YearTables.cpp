#include "database/YearTables.h"

#include <sqlite3.h>
#include <QVariantMap>
#include <optional>

#include "database/DatabaseError.h"
#include "database/Statement.h"
#include "database/UnitDM.h"
#include "database/YearlyTable.h"
#include "session/TrimmedText.h"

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

void execute(Query& query, const QString& sql, const QVariantMap& parameters = {}) {
    query.Close();
    query.SQL.clear();
    query.SQL << sql;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        query.setParameter(it.key(), it.value());
    query.ExecSQL();
}

// Rows that the last statement on the connection inserted, changed or deleted.
int changedRows(TDM& dm) {
    return sqlite3_changes(dm.ADOConnection1.handle());
}

void deletePreview(TDM& dm, qint32 ID) {
    execute(dm.Query_temp2, QStringLiteral("delete from Picture_preview where ID=:p1"),
            {{QStringLiteral("p1"), ID}});
}

}  // namespace

void chk_db(TDM& dm, const QString& tableName) {
    const std::optional<QString> year = yearOf(tableName);
    if (!year)
        return;
    const QString quoted = quotedIdentifier(*year);
    try {
        execute(dm.Query_temp1, createYearlyTableSql(quoted));
        execute(dm.Query_temp1, createYearlyIndexSql(*year, quoted));
    } catch (const DatabaseError&) {
        // Above all, the table exists already; whatever else failed, the next statement reports.
    }
}

void InsertPictureBlob(TDM& dm, const QString& Sal, qint32 ID, const QByteArray& blob) {
    Table& table = dm.Table_sal;
    table.TableName = yearTable(Sal);
    table.Open();
    table.Append();
    table.setField(QStringLiteral("Radif_info"), ID);
    table.setField(QStringLiteral("fldFile"), blob);
    table.Post();
    table.Close();
}

int ReplacePictureBlob(TDM& dm, const QString& tableName, qint32 ID, const QByteArray& blob) {
    const QString table = quotedIdentifier(yearTable(tableName));
    execute(dm.Query_sal,
            QStringLiteral("update ") + table + QStringLiteral(" set fldFile = :p1 where radif_info = :p2"),
            {{QStringLiteral("p1"), blob}, {QStringLiteral("p2"), ID}});
    return changedRows(dm);
}

QByteArray ReadPictureBlob(TDM& dm, const QString& tableName, qint32 ID) {
    const QString table = quotedIdentifier(yearTable(tableName));
    Query& query = dm.Query_sal;
    query.Close();
    query.SQL.clear();
    query.SQL << QStringLiteral("select * from ") + table +
                     QStringLiteral(" where radif_info=:P1 Order By id");
    query.setParameter(QStringLiteral("P1"), ID);
    query.Open();
    const QByteArray blob =
        query.IsEmpty() ? QByteArray() : query.FieldByName(QStringLiteral("fldFile")).toByteArray();
    query.Close();
    return blob;
}

std::optional<StoredPreview> ReadPreview(TDM& dm, qint32 ID) {
    Statement query(dm.ADOConnection1.handle(),
                    QStringLiteral("select preview, width, height from Picture_preview where ID=:P1"));
    query.bind({{QStringLiteral("P1"), ID}});
    if (!query.step())
        return std::nullopt;
    return StoredPreview{query.value(0).toByteArray(), QSize(query.value(1).toInt(), query.value(2).toInt())};
}

void StorePreview(TDM& dm, qint32 ID, const StoredPreview& preview) {
    execute(dm.Query_temp2,
            QStringLiteral("insert or replace into Picture_preview(ID, preview, width, height)"
                           " select ID, :p1, :p2, :p3 from Image_info where ID=:p4"),
            {{QStringLiteral("p1"), preview.bytes},
             {QStringLiteral("p2"), preview.pictureSize.width()},
             {QStringLiteral("p3"), preview.pictureSize.height()},
             {QStringLiteral("p4"), ID}});
}

void DeletePicture(TDM& dm, qint32 ID, const QString& tableName) {
    const QString table = quotedIdentifier(yearTable(tableName));
    Transaction transaction(dm.ADOConnection1);
    execute(dm.Query_temp2, QStringLiteral("delete from Image_Info where ID=") + QString::number(ID));
    execute(dm.Query_sal, QStringLiteral("delete from ") + table + QStringLiteral(" where radif_info=") +
                              QString::number(ID));
    deletePreview(dm, ID);
    transaction.commit();
}

qint32 addPicture(TDM& dm, const NewPicture& picture) {
    const QString Sal = yearTable(picture.Sal);
    Transaction transaction(dm.ADOConnection1);
    chk_db(dm, Sal);
    Table& records = dm.Table_imageinfo;
    records.Open();
    records.Append();
    records.setField(QStringLiteral("Radif_Customer"), picture.customerId);
    records.setField(QStringLiteral("DDate"), picture.DDate);
    records.setField(QStringLiteral("TableName"), Sal);
    records.setField(QStringLiteral("Description"), picture.description);
    records.Post();
    const auto ID = static_cast<qint32>(records.lastInsertedKey());
    records.Close();
    InsertPictureBlob(dm, Sal, ID, picture.blob);
    if (!picture.preview.bytes.isEmpty())
        StorePreview(dm, ID, picture.preview);
    transaction.commit();
    return ID;
}

void modifyPicture(TDM& dm, const PictureChange& change) {
    const QString table = yearTable(change.tableName);
    Transaction transaction(dm.ADOConnection1);
    execute(dm.Query_temp2, QStringLiteral("update Image_info set description=:p1,DDate=:p2 where ID=:p3"),
            {{QStringLiteral("p1"), change.description},
             {QStringLiteral("p2"), change.DDate},
             {QStringLiteral("p3"), change.ID}});
    if (changedRows(dm) == 0)
        throw DatabaseError(("no picture record " + QString::number(change.ID)).toStdString());
    chk_db(dm, table);
    if (ReplacePictureBlob(dm, table, change.ID, change.blob) == 0)
        InsertPictureBlob(dm, table, change.ID, change.blob);
    deletePreview(dm, change.ID);
    if (!change.preview.bytes.isEmpty())
        StorePreview(dm, change.ID, change.preview);
    transaction.commit();
}
