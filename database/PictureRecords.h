#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

namespace morvalen {

class Query;
class SqlConnection;

// A picture record and the yearly table that its blob is filed in.
struct PictureRecord {
    qint32 ID = 0;
    QString tableName;
};

// The picture records that have no stored preview, in id order.
std::vector<PictureRecord> recordsWithoutPreview(SqlConnection& connection);

// The stored `TableName` of the customer's picture record; throws RecordGone when there is no such record.
QString pictureTableName(SqlConnection& connection, qint32 ID, qint32 customerId);

// Opens the list on the customer's picture records, in id order.
void listCustomerPictures(Query& list, qint64 customerId);
// Opens the list on the picture records whose column matches the LIKE pattern.
void listPicturesLike(Query& list, const QString& column, const QString& pattern);
// Opens the list on every picture record, in id order.
void listAllPictures(Query& list);

}  // namespace morvalen
