#pragma once

#include <QtGlobal>

namespace morvalen {

class DatabaseConnection;

// Which customer a picture record belongs to. Blobs and previews are kept by the record's ID, so a record
// changes customer without its picture being read or written. Each change is one write transaction: a
// failure changes nothing.

// Gives the picture record to the customer. Throws RecordGone, changing nothing, when the record or the
// customer is not there (another program may have deleted it meanwhile).
void movePicture(DatabaseConnection& connection, qint32 recordId, qint64 customerId);

// Gives every picture record of customer `from` to customer `into`, and deletes `from`; returns how many
// records moved. Throws RecordGone, changing nothing, when either customer is not there, and DatabaseError
// when both are one. Programs filing or changing a picture meanwhile wait for the merge, so no picture is
// left behind with the deleted customer.
int mergeCustomers(DatabaseConnection& connection, qint64 from, qint64 into);

}  // namespace morvalen
