/*
 * Reads picture records in two ways: small lookups run a Statement to its end and return plain
 * values, while the list functions hand a statement text and its parameters to a Query, which
 * holds the result.
 */
#include "database/PictureRecords.h"

#include "database/DatabaseError.h"
#include "database/LikePattern.h"
#include "database/Query.h"
#include "database/Statement.h"

namespace morvalen {

QString pictureTableName(SqlConnection& connection, qint32 ID, qint32 customerId) {
    // The customer is part of the condition, so another customer's record counts as missing.
    Statement query(connection,
                    QStringLiteral("select TableName from Image_info where ID=:P1 and Radif_Customer=:P2"));
    query.bind({{QStringLiteral("P1"), ID}, {QStringLiteral("P2"), customerId}});
    if (!query.step())
        throw RecordGone(
            QStringLiteral("customer %1 has no picture record %2").arg(customerId).arg(ID).toStdString());
    return query.value(0).toString();
}

std::vector<PictureRecord> recordsWithoutPreview(SqlConnection& connection) {
    Statement records(connection, QStringLiteral("select ID, TableName from Image_info where ID not in "
                                                 "(select ID from Picture_preview) order by ID"));
    // Collected in full, so that no statement is still being stepped when the caller works through
    // the records.
    std::vector<PictureRecord> found;
    while (records.step())
        found.push_back({static_cast<qint32>(records.int64(0)), records.value(1).toString()});
    return found;
}

void listCustomerPictures(Query& list, qint64 customerId) {
    list.reopen(QStringLiteral("select * from Image_info where radif_customer=:P1 Order By id"),
                {{QStringLiteral("P1"), customerId}});
}

void listPicturesLike(Query& list, const QString& column, const QString& pattern) {
    // The pattern is bound and not written into the text, so the text stays the same for each new
    // pattern and the Query can reuse its prepared statement.
    list.reopen(
        QStringLiteral("select * from Image_info where ") + likeCondition(column, QStringLiteral(":P1")),
        {{QStringLiteral("P1"), pattern}});
}

void listAllPictures(Query& list) {
    list.reopen(QStringLiteral("select * from Image_info order by id"));
}

}  // namespace morvalen
