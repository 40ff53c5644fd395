#pragma once

#include <QString>
#include <QtGlobal>

namespace morvalen {

class DatabaseConnection;
class Query;
class SqlConnection;

// A customer's four fields, as the customer editor shows them and the archive keeps them.
struct CustomerFields {
    QString name;
    QString family;
    QString phone;
    QString mobail;
};

// Whether the archive has a customer with this id.
bool customerExists(SqlConnection& connection, qint64 id);
// Whether a customer with this mobile number is filed.
bool mobileTaken(SqlConnection& connection, const QString& mobail);
// Whether any picture record belongs to the customer.
bool customerHasPictures(SqlConnection& connection, qint64 id);

// Each change writes its line in the activity log (see ActivityLog.h) in the same transaction.

// Files a new customer; returns its id.
qint64 insertCustomer(DatabaseConnection& connection, const CustomerFields& fields);
// Writes the fields over those of the customer with this id (by id: mobile numbers of older archives may
// repeat, be empty or carry stray blanks); false when there is no such customer.
bool updateCustomer(DatabaseConnection& connection, qint64 id, const CustomerFields& fields);

// Opens the list on every customer, in id order.
void listCustomers(Query& list);
// Opens the list on the customers whose column matches the LIKE pattern; in id order when asked, else in
// the order the archive gives.
void listCustomersLike(Query& list, const QString& column, const QString& pattern, bool inIdOrder);

}  // namespace morvalen
