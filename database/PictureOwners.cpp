#include "database/PictureOwners.h"

#include "database/CustomerRecords.h"
#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "database/RecycleBin.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"

namespace {

void requireCustomer(DatabaseConnection& connection, qint64 id) {
    if (!customerExists(connection, id))
        throw RecordGone(QStringLiteral("no customer has the id %1").arg(id).toStdString());
}

}  // namespace

// The customer is looked for after the update, which waits for a deletion of the customer under way.
void movePicture(DatabaseConnection& connection, qint32 recordId, qint64 customerId) {
    Transaction transaction(connection);
    if (runStatement(connection, QStringLiteral("update Image_info set Radif_Customer=? where ID=?"),
                     {customerId, recordId}) == 0)
        throw RecordGone(QStringLiteral("no picture record has the ID %1").arg(recordId).toStdString());
    requireCustomer(connection, customerId);
    transaction.commit();
}

int mergeCustomers(DatabaseConnection& connection, qint64 from, qint64 into) {
    if (from == into)
        throw DatabaseError(
            QStringLiteral("customer %1 cannot be merged into itself").arg(from).toStdString());
    Transaction transaction(connection);
    if (const QString hold = SqlDialect::ownPictureRecords(connection.engine()); !hold.isEmpty())
        connection.Execute(hold);
    requireCustomer(connection, from);
    requireCustomer(connection, into);
    const int moved = runStatement(
        connection, QStringLiteral("update Image_info set Radif_Customer=? where Radif_Customer=?"),
        {into, from});
    binCustomer(connection, from);
    transaction.commit();
    return moved;
}
