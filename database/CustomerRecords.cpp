#include "database/CustomerRecords.h"

#include "database/LikePattern.h"
#include "database/Query.h"
#include "database/RowChecks.h"
#include "database/Statement.h"
#include "database/Table.h"

namespace {

QString nameAndFamily(const CustomerFields& fields) {
    return fields.name + QLatin1Char(' ') + fields.family;
}

}  // namespace

bool customerExists(SqlConnection& connection, qint64 id) {
    return anyRow(connection, QStringLiteral("select id from Customer where id=:P1"),
                  {{QStringLiteral("P1"), id}});
}

bool mobileTaken(SqlConnection& connection, const QString& mobail) {
    return anyRow(connection, QStringLiteral("select id from Customer where mobail=:P1"),
                  {{QStringLiteral("P1"), mobail}});
}

bool customerHasPictures(SqlConnection& connection, qint64 id) {
    return anyRow(connection, QStringLiteral("select id from Image_Info where radif_customer=:P1"),
                  {{QStringLiteral("P1"), id}});
}

void insertCustomer(Table& customers, const CustomerFields& fields) {
    customers.Open();
    customers.Append();
    customers.setField(QStringLiteral("name"), fields.name);
    customers.setField(QStringLiteral("family"), fields.family);
    customers.setField(QStringLiteral("nf"), nameAndFamily(fields));
    customers.setField(QStringLiteral("phone"), fields.phone);
    customers.setField(QStringLiteral("mobail"), fields.mobail);
    customers.Post();
    customers.Close();
}

bool updateCustomer(SqlConnection& connection, qint64 id, const CustomerFields& fields) {
    Statement update(connection,
                     QStringLiteral("update Customer set nf=:P1, name=:P2, family=:P3, phone=:P4, "
                                    "mobail=:P5 where id=:P6"));
    update.bind({{QStringLiteral("P1"), nameAndFamily(fields)},
                 {QStringLiteral("P2"), fields.name},
                 {QStringLiteral("P3"), fields.family},
                 {QStringLiteral("P4"), fields.phone},
                 {QStringLiteral("P5"), fields.mobail},
                 {QStringLiteral("P6"), id}});
    update.step();
    return update.changedRows() > 0;
}

bool deleteCustomer(SqlConnection& connection, qint64 id) {
    Statement deletion(connection, QStringLiteral("delete from Customer where id=:P1"));
    deletion.bind({{QStringLiteral("P1"), id}});
    deletion.step();
    return deletion.changedRows() > 0;
}

void listCustomers(Query& list) {
    list.reopen(QStringLiteral("select * from Customer Order By id"));
}

void listCustomersLike(Query& list, const QString& column, const QString& pattern, bool inIdOrder) {
    list.reopen(QStringLiteral("select * from Customer where ") +
                    likeCondition(column, QStringLiteral(":P1")) +
                    (inIdOrder ? QStringLiteral(" order by id") : QString()),
                {{QStringLiteral("P1"), pattern}});
}
