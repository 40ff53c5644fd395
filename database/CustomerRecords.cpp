/*
 * Checks, writes and lists customer rows. Each write runs in one transaction with its activity log
 * line, so neither is kept without the other. The lists are opened on a Query that the caller
 * owns.
 */
#include "database/CustomerRecords.h"

#include "database/ActivityLog.h"
#include "database/DatabaseConnection.h"
#include "database/LikePattern.h"
#include "database/Query.h"
#include "database/RowChecks.h"
#include "database/Statement.h"

namespace morvalen {

namespace {

// An empty family leaves the joining blank at the end, as in "Ada ", which customerName trims when
// it reads nf back.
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

qint64 insertCustomer(DatabaseConnection& connection, const CustomerFields& fields) {
    Transaction transaction(connection);
    Statement insert(connection, QStringLiteral("insert into Customer(name, family, nf, phone, mobail)"
                                                " values(:P1, :P2, :P3, :P4, :P5) returning id"));
    insert.bind({{QStringLiteral("P1"), fields.name},
                 {QStringLiteral("P2"), fields.family},
                 {QStringLiteral("P3"), nameAndFamily(fields)},
                 {QStringLiteral("P4"), fields.phone},
                 {QStringLiteral("P5"), fields.mobail}});
    insert.step();
    const qint64 id = insert.int64(0);
    // Runs the statement to its end after the id has been read, because SQLite refuses to commit
    // while a writing statement is unfinished.
    while (insert.step()) {
    }
    logActivity(connection, Activity::Add, {id});
    transaction.commit();
    return id;
}

bool updateCustomer(DatabaseConnection& connection, qint64 id, const CustomerFields& fields) {
    Transaction transaction(connection);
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
    // Both engines count a matched row even when its new values equal the old, so zero means that
    // no row has this id. Returning here skips the log line, and the transaction's destructor
    // rolls back.
    if (update.changedRows() == 0)
        return false;
    logActivity(connection, Activity::Change, {id});
    transaction.commit();
    return true;
}

void listCustomers(Query& list) {
    list.reopen(QStringLiteral("select * from Customer Order By id"));
}

// The pattern is bound as a parameter, but a parameter cannot stand for a column name, so the
// column goes to likeCondition, which builds that part of the statement text.
void listCustomersLike(Query& list, const QString& column, const QString& pattern, bool inIdOrder) {
    list.reopen(QStringLiteral("select * from Customer where ") +
                    likeCondition(column, QStringLiteral(":P1")) +
                    (inIdOrder ? QStringLiteral(" order by id") : QString()),
                {{QStringLiteral("P1"), pattern}});
}

}  // namespace morvalen
