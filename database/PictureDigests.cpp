/*
 * Looks for one matching row, so duplicates change nothing; the same file filed under another
 * customer does not count.
 */
#include "database/PictureDigests.h"

#include "database/Statement.h"

namespace morvalen {

bool isFiledFor(SqlConnection& connection, qint64 customerId, const QString& digest) {
    Statement query(
        connection,
        QStringLiteral("select 1 from Image_info where Radif_Customer=:P1 and Digest=:P2 limit 1"));
    query.bind({{QStringLiteral("P1"), customerId}, {QStringLiteral("P2"), digest}});
    return query.step();
}

}  // namespace morvalen
