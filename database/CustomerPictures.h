#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace morvalen {

class SqlConnection;

// A picture record as a printed sheet names it.
struct PictureEntry {
    qint32 ID = 0;
    QString DDate;
    QString description;
};

// The customer's name as the archive keeps it (`nf`); nothing when there is no such customer.
std::optional<QString> customerName(SqlConnection& connection, qint64 customerId);

// Every picture record of the customer, in the order they were filed.
QList<PictureEntry> picturesOf(SqlConnection& connection, qint64 customerId);

}  // namespace morvalen
