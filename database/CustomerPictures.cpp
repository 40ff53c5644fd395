/*
 * Reads a customer's trimmed name and picture records through prepared statements, whose
 * parameters are numbered from 1 and result columns from 0.
 */
#include "database/CustomerPictures.h"

#include "database/Statement.h"

namespace morvalen {

std::optional<QString> customerName(SqlConnection& connection, qint64 customerId) {
    Statement query(connection, QStringLiteral("select nf from Customer where id=?"));
    query.bind(1, customerId);
    // No row means no such customer, which callers can tell from a customer whose name is empty,
    // returned as an empty string.
    if (!query.step())
        return std::nullopt;
    return query.value(0).toString().trimmed();
}

QList<PictureEntry> picturesOf(SqlConnection& connection, qint64 customerId) {
    Statement query(connection, QStringLiteral("select ID, DDate, Description from Image_info"
                                               " where Radif_Customer=? order by ID"));
    query.bind(1, customerId);
    QList<PictureEntry> pictures;
    while (query.step())
        pictures.append({static_cast<qint32>(query.int64(0)), query.value(1).toString().trimmed(),
                         query.value(2).toString().trimmed()});
    return pictures;
}

}  // namespace morvalen
