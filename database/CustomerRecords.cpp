#include "database/CustomerRecords.h"

#include "database/Statement.h"

bool customerExists(SqlConnection& connection, qint64 id) {
    Statement customer(connection, QStringLiteral("select id from Customer where id=?"));
    customer.bind(1, id);
    return customer.step();
}
