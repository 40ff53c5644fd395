/*
 * Moves picture records between customers by rewriting Radif_Customer alone. Both functions open a
 * transaction, hold the picture records, change the rows, write the activity line and commit last,
 * so that an exception on the way leaves without a commit.
 */
#include "database/PictureOwners.h"

#include <optional>

#include "database/ActivityLog.h"
#include "database/CustomerRecords.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/RecycleBin.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"

namespace morvalen {

namespace {

void requireCustomer(DatabaseConnection& connection, qint64 id) {
    if (!customerExists(connection, id))
        throw RecordGone(QStringLiteral("no customer has the id %1").arg(id).toStdString());
}

void ownPictureRecords(DatabaseConnection& connection) {
    // The dialect returns an empty text for an engine that needs no statement here, and then
    // nothing is run.
    if (const QString hold = SqlDialect::ownPictureRecords(connection.engine()); !hold.isEmpty())
        connection.Execute(hold);
}

std::optional<qint64> ownerOf(DatabaseConnection& connection, qint32 recordId) {
    Statement owner(connection, QStringLiteral("select Radif_Customer from Image_info where ID=?"));
    owner.bind(1, recordId);
    return owner.step() ? std::optional(owner.int64(0)) : std::nullopt;
}

}  // namespace

// The records are held before the owner is read, so that the line names the owner the move took the
// record from; the customer is looked for after the update, which waits for a deletion under way.
void movePicture(DatabaseConnection& connection, qint32 recordId, qint64 customerId) {
    Transaction transaction(connection);
    ownPictureRecords(connection);
    const std::optional<qint64> from = ownerOf(connection, recordId);
    // Zero changed rows means that the record is gone.
    if (!from || runStatement(connection, QStringLiteral("update Image_info set Radif_Customer=? where ID=?"),
                              {customerId, recordId}) == 0)
        throw RecordGone(QStringLiteral("no picture record has the ID %1").arg(recordId).toStdString());
    requireCustomer(connection, customerId);
    logActivity(connection, Activity::Move, {customerId, recordId, from});
    transaction.commit();
}

int mergeCustomers(DatabaseConnection& connection, qint64 from, qint64 into) {
    if (from == into)
        throw DatabaseError(
            QStringLiteral("customer %1 cannot be merged into itself").arg(from).toStdString());
    Transaction transaction(connection);
    ownPictureRecords(connection);
    // Both customers are looked for before the update, since its count proves nothing here: a
    // customer without pictures moves 0 records and is still merged.
    requireCustomer(connection, from);
    requireCustomer(connection, into);
    const int moved = runStatement(
        connection, QStringLiteral("update Image_info set Radif_Customer=? where Radif_Customer=?"),
        {into, from});
    logActivity(connection, Activity::Merge, {into, std::nullopt, from});
    // This writes a Delete line of its own after the Merge line. Pictures of the customer that
    // were already in the recycle bin keep the old id, so restoring one of them brings this
    // customer back too.
    binCustomer(connection, from);
    transaction.commit();
    return moved;
}

}  // namespace morvalen
