#pragma once

#include <QString>
#include <QtGlobal>

namespace morvalen {

class SqlConnection;

// Whether the customer has a picture record filed from a file of this content digest. Records filed
// before digests were kept have none and match nothing; no blob is read.
bool isFiledFor(SqlConnection& connection, qint64 customerId, const QString& digest);

}  // namespace morvalen
