#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace morvalen {

class DatabaseConnection;

// Deleted pictures and customers wait in the bin before they go for good. A binned picture takes its
// record, its blob and its preview into one row of the bin, so no list, search, slideshow, export or
// check of the archive's pictures meets it; a binned customer takes its row. Each row says when it was
// binned and by whom (see Workstation.h). Each change writes its lines in the activity log (see
// ActivityLog.h) in the change's transaction: a delete, a restore of each item that comes back, a purge of
// each item that goes for good.

// Moves the customer's picture record ID with its blob, from the yearly table the list names, and its
// preview to the bin, all or nothing. Throws RecordGone, moving nothing, when the customer has no record
// ID, and DatabaseError when the table name is not a year's.
void DeletePicture(DatabaseConnection& connection, qint32 ID, qint32 customerId, const QString& tableName);
// Moves the customer to the bin, inside the caller's transaction; false when there is no such customer.
// The caller makes sure the customer has no pictures left.
bool binCustomer(DatabaseConnection& connection, qint64 id);

struct BinnedItem {
    enum class Kind { Picture, Customer };
    Kind kind;
    qint64 id;
    qint64 customerId;  // a picture's customer; a customer's own id
    QString title;      // a picture's date and description; a customer's name and family
    QDateTime binnedAt;
    QString binnedBy;
};

// What the bin holds, newest first.
QList<BinnedItem> binContents(DatabaseConnection& connection);

// A binned picture's preview; empty when it had none.
QByteArray binnedPreview(DatabaseConnection& connection, qint64 ID);

// What restoring put back. A customer whose mobile number another customer took meanwhile comes back
// without it, so that no two customers share one; the number and the other customer are named.
struct RestoredItem {
    qint64 id = 0;  // the ID it has again, or a new one when its own was handed out meanwhile
    QString mobileTakenAway;
    qint64 mobileTakenBy = 0;
};

// Puts the binned customer back, in one transaction. Throws RecordGone when the bin has no such customer.
RestoredItem restoreCustomerFromBin(DatabaseConnection& connection, qint64 id);
// Puts the binned picture back with its blob and preview, and its customer first when that is binned
// too, in one transaction. Throws RecordGone when the bin has no such picture or its customer has gone
// for good.
RestoredItem restorePictureFromBin(DatabaseConnection& connection, qint64 ID);

// Deletes one binned item for good.
void deleteFromBin(DatabaseConnection& connection, BinnedItem::Kind kind, qint64 id);
// Deletes for good what was binned before `cutoff`; returns how many items went.
int purgeBin(DatabaseConnection& connection, const QDateTime& cutoff);

}  // namespace morvalen
