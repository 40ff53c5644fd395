/*
 * Fills archives with known customers and pictures, and reads an archive back as a map from table
 * name to rows, so that two archives can be compared with one equality check. fillArchive and
 * contentOf each open their own connection through openArchive, and customerNamesIn picks one
 * column out of what contentOf returns. The password comes from a fresh SystemSettings, so the
 * archive must have been made with that one.
 */
#pragma once

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <QVariantList>
#include <map>
#include <vector>

#include "database/ConnectionText.h"
#include "database/DatabaseConnection.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"
#include "database/YearTables.h"
#include "database/YearlyTable.h"
#include "session/SystemSettings.h"
#include "support/Customers.h"

using namespace morvalen;

// What an archive of either engine holds, read through the program's own connection, for the tests that
// copy, back up and restore archives.

inline void openArchive(DatabaseConnection& connection, const QString& name) {
    connection.ConnectionString = buildConnectionText(name, SystemSettings().databasePassword);
    connection.Open();
}

// The same size and seed give the same bytes, so a test can make an expected blob again. Only
// whole words of four bytes are filled, 75000 of them for 300000 bytes, so size must be a multiple
// of 4 for every byte to be set.
inline QByteArray noiseBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Customers named after the tag, and pictures of the first two in two yearly tables, with their previews;
// one blob spans many pages.
inline void fillArchive(const QString& name, const QString& tag, int customers = 6) {
    // The pictures go to customers 1 and 2, so the archive should have no customers yet and at
    // least two must be asked for.
    DatabaseConnection connection;
    openArchive(connection, name);
    for (int i = 0; i < customers; ++i)
        addCustomer(connection, QStringLiteral("%1 %2").arg(tag).arg(i), QStringLiteral("رضایی"), {},
                    QStringLiteral("0912"));
    addPicture(connection, {1,
                            QStringLiteral("1400/02/03"),
                            QStringLiteral("1400"),
                            tag + QStringLiteral(" اول"),
                            noiseBytes(300000, 1),
                            {noiseBytes(2000, 2), QSize(40, 30)},
                            QStringLiteral("digest of the first")});
    // No digest is given for this one, so the archive holds a record made with a digest and one
    // made without.
    addPicture(connection, {2,
                            QStringLiteral("1401/05/06"),
                            QStringLiteral("1401"),
                            tag + QStringLiteral(" دوم"),
                            noiseBytes(5000, 3),
                            {noiseBytes(900, 4), QSize(20, 10)}});
}

// Every written column of every table of the archive, row by row in key order, numbers as numbers whatever
// their width.
using Rows = std::vector<QVariantList>;
// Yearly tables are found at run time, since their names depend on the pictures. The others are
// listed by hand, so a table or column added to the schema is compared only once its query is
// here.
inline std::map<QString, Rows> contentOf(const QString& name) {
    std::map<QString, QString> queries = {
        {u"Customer"_qs, u"id, name, family, nf, phone, mobail, melicode from Customer order by id"_qs},
        {u"Image_info"_qs,
         u"ID, Radif_Customer, DDate, TableName, Description, Digest from Image_info order by ID"_qs},
        {u"account"_qs, u"password from account"_qs},
        {u"Picture_preview"_qs, u"ID, preview, width, height from Picture_preview order by ID"_qs},
        {u"database_password"_qs, u"verifier from database_password"_qs},
    };
    DatabaseConnection connection;
    openArchive(connection, name);
    Statement tables(connection, SqlDialect::tables(connection.engine()));
    while (tables.step())
        if (const QString table = tables.value(0).toString(); isYearlyTableName(table))
            queries[table] =
                QStringLiteral("ID, radif_info, sizefile, fldfile from \"%1\" order by ID").arg(table);
    std::map<QString, Rows> content;
    for (const auto& [table, query] : queries) {
        Statement statement(connection, QStringLiteral("select ") + query);
        // Makes the entry before the first row is read, so an empty table appears with no rows
        // instead of being absent. The lookup of Customer in customerNamesIn relies on that.
        Rows& rows = content[table];
        while (statement.step()) {
            QVariantList row;
            for (int column = 0; column < statement.columnCount(); ++column) {
                const QVariant value = statement.value(column);
                const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
                row << (number ? QVariant(value.toLongLong()) : value);
            }
            rows.push_back(row);
        }
    }
    return content;
}

inline QStringList customerNamesIn(const QString& name) {
    const std::map<QString, Rows> content = contentOf(name);
    QStringList names;
    // Column 1 is the name, after the id, in the Customer query of contentOf; the two must change
    // together.
    for (const QVariantList& row : content.at(u"Customer"_qs))
        names << row.at(1).toString();
    return names;
}
