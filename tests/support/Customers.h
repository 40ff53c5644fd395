/*
 * Writes customer and picture records straight into an archive through Table, without the
 * program's windows. Each insert opens the table, appends a row, sets its fields and posts it. The
 * TDM overload of addCustomer passes its connection to the other one, which does the work.
 */
#pragma once

#include <QString>

#include "database/Table.h"
#include "database/UnitDM.h"

using namespace morvalen;

// Adds a customer row as another program would; returns its id.
inline qint64 addCustomer(DatabaseConnection& connection, const QString& name, const QString& family,
                          const QString& phone, const QString& mobail, const QString& melicode = QString()) {
    Table customers(connection);
    customers.TableName = QStringLiteral("Customer");
    customers.Open();
    customers.Append();
    customers.setField(QStringLiteral("name"), name);
    customers.setField(QStringLiteral("family"), family);
    // Name and family joined by a space. Nothing derives this column from the other two here, so
    // it has to be written along with them.
    customers.setField(QStringLiteral("nf"), name + QLatin1Char(' ') + family);
    customers.setField(QStringLiteral("phone"), phone);
    customers.setField(QStringLiteral("mobail"), mobail);
    customers.setField(QStringLiteral("melicode"), melicode);
    customers.Post();
    // Read after Post, which is what inserts the row.
    return customers.lastInsertedKey();
}

inline qint64 addCustomer(TDM& dm, const QString& name, const QString& family, const QString& phone,
                          const QString& mobail, const QString& melicode = QString()) {
    return addCustomer(dm.ADOConnection1, name, family, phone, mobail, melicode);
}

// Adds a picture record (without a blob) for a customer.
inline void addPictureRecord(TDM& dm, qint64 customer) {
    Table records(dm.ADOConnection1);
    records.TableName = QStringLiteral("Image_info");
    records.Open();
    records.Append();
    records.setField(QStringLiteral("Radif_Customer"), customer);
    records.setField(QStringLiteral("DDate"), QStringLiteral("1400/08/06"));
    // Names the yearly table that matches the year in DDate, though nothing is written to that
    // table here.
    records.setField(QStringLiteral("TableName"), QStringLiteral("1400"));
    records.Post();
}
