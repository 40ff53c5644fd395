#pragma once

#include <QStringList>

namespace morvalen {

// morvalen-cli move-picture ARCHIVE RECORD_ID CUSTOMER_ID: gives the picture record to the customer, its
// picture staying where it is. Exit status 0 when moved, 1 when the archive, the record or the customer
// is not there, 2 for wrong use; nothing changes unless the status is 0.
int runMovePictureCommand(const QStringList& args);

// morvalen-cli merge-customers ARCHIVE FROM_ID INTO_ID: gives every picture of customer FROM_ID to
// customer INTO_ID and deletes FROM_ID, in one transaction; the tool does not ask. Exit status 0 when
// merged, 1 when the archive or either customer is not there, 2 for wrong use; nothing changes unless
// the status is 0.
int runMergeCustomersCommand(const QStringList& args);

}  // namespace morvalen
