/*
 * Moves pictures and customers into the bin tables, brings them back and purges them. A deletion
 * copies the row into the bin with the time and the workstation, then removes the live one; a
 * picture's blob and preview go into the same bin row. A restore runs the other way and may give
 * out a new key, which binned pictures of a restored customer then follow. Deletions, restores and
 * purges write their activity lines in the transaction of the change; the functions that change
 * data open it themselves, except binCustomer, which leaves it to its caller.
 */
#include "database/RecycleBin.h"

#include <QVariantList>
#include <optional>
#include <vector>

#include "database/ActivityLog.h"
#include "database/CustomerRecords.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/Statement.h"
#include "database/Workstation.h"
#include "database/YearTables.h"

namespace morvalen {

namespace {

// The same list serves the way into the bin and the way back, so the columns line up; a column
// missing here would be lost by a deletion and restore. The key is left out, because insertBack
// decides on it.
const QString kCustomerColumns = QStringLiteral("name, family, nf, phone, mobail, melicode");
const QString kRecordColumns = QStringLiteral("Radif_Customer, DDate, TableName, Description, Digest");

// Orders as the moment it names.
QString now() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

bool exists(DatabaseConnection& connection, const QString& sql, qint64 id) {
    Statement row(connection, sql);
    row.bind(1, id);
    return row.step();
}

[[noreturn]] void gone(const QString& what) {
    throw RecordGone(what.toStdString());
}

// Inserts the bin's row back under its own key when that is free, else under a new one; returns the key.
qint64 insertBack(DatabaseConnection& connection, const QString& table, const QString& key,
                  const QString& columns, qint64 id, const QString& selectColumns, const QString& binTable) {
    // If 7 is free, the row returns as 7. If a live row has taken 7, the key column is left out of
    // the insert and the database assigns another; returning reports the key in both cases.
    const bool free = !exists(connection, QStringLiteral("select 1 from %1 where %2=?").arg(table, key), id);
    Statement insert(connection,
                     free ? QStringLiteral("insert into %1(%2, %3) select %2, %4 from %5 where %2=?"
                                           " returning %2")
                                .arg(table, key, columns, selectColumns, binTable)
                          : QStringLiteral("insert into %1(%3) select %4 from %5 where %2=?"
                                           " returning %2")
                                .arg(table, key, columns, selectColumns, binTable));
    insert.bind(1, id);
    if (!insert.step())
        gone(QStringLiteral("the bin holds no row %1 of %2").arg(id).arg(table));
    return insert.int64(0);
}

// The other live customer with this mobile number, if any.
std::optional<qint64> mobileHolder(DatabaseConnection& connection, qint64 id, const QString& mobile) {
    // Any number of customers may have no mobile number, so a blank one has no holder.
    if (mobile.trimmed().isEmpty())
        return std::nullopt;
    Statement holder(connection, QStringLiteral("select id from Customer where mobail=? and id<>? limit 1"));
    holder.bind(1, mobile);
    holder.bind(2, id);
    return holder.step() ? std::optional(holder.int64(0)) : std::nullopt;
}

// Needs a transaction of the caller, since it changes several tables and does not commit. When
// another live customer has the mobile number by now, the restored one comes back without it, and
// the result names the number and its holder.
RestoredItem restoreCustomer(DatabaseConnection& connection, qint64 id) {
    RestoredItem restored;
    restored.id = insertBack(connection, QStringLiteral("Customer"), QStringLiteral("id"), kCustomerColumns,
                             id, kCustomerColumns, QStringLiteral("Customer_bin"));
    Statement mobile(connection, QStringLiteral("select mobail from Customer where id=?"));
    mobile.bind(1, restored.id);
    mobile.step();
    const QString number = mobile.value(0).toString();
    // The customer is already back in the table at this point, so the search leaves out its new
    // id.
    if (const std::optional<qint64> holder = mobileHolder(connection, restored.id, number)) {
        runStatement(connection, QStringLiteral("update Customer set mobail='' where id=?"), {restored.id});
        restored.mobileTakenAway = number;
        restored.mobileTakenBy = *holder;
    }
    // Binned pictures name their customer by id. If customer 7 returned as 12, they must say 12,
    // or restoring one later would look for 7.
    runStatement(connection,
                 QStringLiteral("update Image_info_bin set Radif_Customer=? where Radif_Customer=?"),
                 {restored.id, id});
    runStatement(connection, QStringLiteral("delete from Customer_bin where id=?"), {id});
    logActivity(connection, Activity::Restore, {restored.id});
    return restored;
}

struct BinnedPicture {
    qint64 customerId;
    QString tableName;
    QByteArray blob;
    StoredPreview preview;
};

// Reads all that a restore needs from the bin row at once; nothing when the ID is not in the bin.
std::optional<BinnedPicture> binnedPicture(DatabaseConnection& connection, qint64 ID) {
    Statement row(connection,
                  QStringLiteral("select Radif_Customer, TableName, fldfile, preview, width, height"
                                 " from Image_info_bin where ID=?"));
    row.bind(1, ID);
    if (!row.step())
        return std::nullopt;
    return BinnedPicture{row.int64(0),
                         row.value(1).toString(),
                         row.value(2).toByteArray(),
                         {row.value(3).toByteArray(), QSize(row.value(4).toInt(), row.value(5).toInt())}};
}

// Runs a delete from the bin that returns each row's customer (and, from the pictures' bin, the picture's
// ID), and writes each row's line; returns how many rows went.
int purgeReturned(DatabaseConnection& connection, const QString& sql, const QVariant& parameter) {
    Statement deletion(connection, sql);
    deletion.bind(1, parameter);
    // Gathered first, so that the deletion has been stepped to its end before the log is written
    // on the same connection.
    std::vector<TouchedRecord> purged;
    while (deletion.step())
        purged.push_back({deletion.int64(0),
                          deletion.columnCount() > 1 ? std::optional(deletion.int64(1)) : std::nullopt});
    for (const TouchedRecord& record : purged)
        logActivity(connection, Activity::Purge, record);
    return static_cast<int>(purged.size());
}

}  // namespace

// Throws RecordGone when the record is missing or belongs to another customer. The order matters:
// the blob and the preview are read, and the bin row is copied from Image_info, before any of them
// is deleted.
void DeletePicture(DatabaseConnection& connection, qint32 ID, qint32 customerId, const QString& tableName) {
    Transaction transaction(connection);
    Statement record(connection, QStringLiteral("select 1 from Image_info where ID=? and Radif_Customer=?"));
    record.bind(1, ID);
    record.bind(2, customerId);
    if (!record.step())
        gone(QStringLiteral("customer %1 has no picture record %2").arg(customerId).arg(ID));
    const QByteArray blob = ReadPictureBlob(connection, tableName, ID);
    // A picture without a preview is binned with empty preview bytes, which a restore takes as
    // having none to store.
    const StoredPreview preview = ReadPreview(connection, ID).value_or(StoredPreview{});
    runStatement(
        connection,
        QStringLiteral(
            "insert into Image_info_bin(ID, %1, fldfile, preview, width, height, binned_at, binned_by)"
            " select ID, %1, ?, ?, ?, ?, ?, ? from Image_info where ID=?")
            .arg(kRecordColumns),
        {blob, preview.bytes, preview.pictureSize.width(), preview.pictureSize.height(), now(),
         workstationName(), ID});
    DeletePictureRows(connection, ID, tableName);
    runStatement(connection, QStringLiteral("delete from Image_info where ID=?"), {ID});
    logActivity(connection, Activity::Delete, {customerId, ID});
    transaction.commit();
}

// Opens no transaction: the copy, the deletion and the log line are one change only within the
// caller's. Returns false when there is no such customer. Picture records are left alone, so the
// caller has to deal with them first.
bool binCustomer(DatabaseConnection& connection, qint64 id) {
    if (runStatement(
            connection,
            QStringLiteral("insert into Customer_bin(id, %1, binned_at, binned_by) select id, %1, ?, ?"
                           " from Customer where id=?")
                .arg(kCustomerColumns),
            {now(), workstationName(), id}) == 0)
        return false;
    if (runStatement(connection, QStringLiteral("delete from Customer where id=?"), {id}) != 1)
        return false;
    logActivity(connection, Activity::Delete, {id});
    return true;
}

QList<BinnedItem> binContents(DatabaseConnection& connection) {
    // The first column tells pictures (0) from customers (1), and a customer's id fills both id
    // columns. The order is by binned_at and then by id, the newest first.
    Statement rows(
        connection,
        QStringLiteral("select 0, ID, Radif_Customer, DDate || ' ' || coalesce(Description, ''),"
                       " binned_at, binned_by from Image_info_bin"
                       " union all select 1, id, id, coalesce(name, '') || ' ' || coalesce(family, ''),"
                       " binned_at, binned_by from Customer_bin order by 5 desc, 2 desc"));
    QList<BinnedItem> items;
    while (rows.step())
        items.append({rows.int64(0) == 0 ? BinnedItem::Kind::Picture : BinnedItem::Kind::Customer,
                      rows.int64(1), rows.int64(2), rows.value(3).toString().trimmed(),
                      QDateTime::fromString(rows.value(4).toString(), Qt::ISODateWithMs),
                      rows.value(5).toString()});
    return items;
}

// Empty bytes stand both for a picture without a preview and for one that is not in the bin.
QByteArray binnedPreview(DatabaseConnection& connection, qint64 ID) {
    Statement preview(connection, QStringLiteral("select preview from Image_info_bin where ID=?"));
    preview.bind(1, ID);
    return preview.step() ? preview.value(0).toByteArray() : QByteArray();
}

RestoredItem restoreCustomerFromBin(DatabaseConnection& connection, qint64 id) {
    Transaction transaction(connection);
    const RestoredItem restored = restoreCustomer(connection, id);
    transaction.commit();
    return restored;
}

// Restores the picture's customer first when that one is in the bin too. Both restores share one
// transaction, so the customer does not come back alone if the picture fails.
RestoredItem restorePictureFromBin(DatabaseConnection& connection, qint64 ID) {
    Transaction transaction(connection);
    std::optional<BinnedPicture> picture = binnedPicture(connection, ID);
    if (!picture)
        gone(QStringLiteral("the bin holds no picture record %1").arg(ID));
    RestoredItem restored;
    if (!customerExists(connection, picture->customerId)) {
        // The customer may have been purged while the picture stayed in the bin; then there is
        // nobody to give it to, and the restore is refused.
        if (!exists(connection, QStringLiteral("select 1 from Customer_bin where id=?"), picture->customerId))
            gone(QStringLiteral("customer %1 of picture record %2 is no longer in the archive")
                     .arg(picture->customerId)
                     .arg(ID));
        restored = restoreCustomer(connection, picture->customerId);
        // The picture was read before its customer got a possibly new id, so the copy in memory is
        // brought up to date.
        picture->customerId = restored.id;
    }
    const qint64 record = insertBack(connection, QStringLiteral("Image_info"), QStringLiteral("ID"),
                                     kRecordColumns, ID, kRecordColumns, QStringLiteral("Image_info_bin"));
    runStatement(connection, QStringLiteral("update Image_info set Radif_Customer=? where ID=?"),
                 {picture->customerId, record});
    chk_db(connection, picture->tableName);
    // Blob and preview are stored under the ID that the record has now, which differs from the
    // binned one if that was taken.
    InsertPictureBlob(connection, picture->tableName, static_cast<qint32>(record), picture->blob);
    if (!picture->preview.bytes.isEmpty())
        StorePreview(connection, static_cast<qint32>(record), picture->preview);
    // The bin row goes by its old ID, and only after everything has been copied out of it.
    runStatement(connection, QStringLiteral("delete from Image_info_bin where ID=?"), {ID});
    logActivity(connection, Activity::Restore, {picture->customerId, record});
    transaction.commit();
    // The result names the picture, yet keeps what restoreCustomer noted about a mobile number
    // taken away.
    restored.id = record;
    return restored;
}

// An id that is not in the bin deletes nothing, writes no line and is no error.
void deleteFromBin(DatabaseConnection& connection, BinnedItem::Kind kind, qint64 id) {
    Transaction transaction(connection);
    purgeReturned(connection,
                  kind == BinnedItem::Kind::Picture
                      ? QStringLiteral("delete from Image_info_bin where ID=? returning Radif_Customer, ID")
                      : QStringLiteral("delete from Customer_bin where id=? returning id"),
                  id);
    transaction.commit();
}

int purgeBin(DatabaseConnection& connection, const QDateTime& cutoff) {
    // Written in the same form as binned_at, in UTC with milliseconds, so that comparing the texts
    // compares the times. A row binned exactly at the cutoff stays.
    const QString before = cutoff.toUTC().toString(Qt::ISODateWithMs);
    Transaction transaction(connection);
    const int purged =
        purgeReturned(
            connection,
            QStringLiteral("delete from Image_info_bin where binned_at<? returning Radif_Customer, ID"),
            before) +
        purgeReturned(connection, QStringLiteral("delete from Customer_bin where binned_at<? returning id"),
                      before);
    transaction.commit();
    return purged;
}

}  // namespace morvalen
