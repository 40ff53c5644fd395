#pragma once

#include <QString>
#include <algorithm>

// A yearly picture table, named by its four-digit year: one blob row per picture record, found by
// `radif_info` (= `Image_info.ID`). `sizefile` is created with the table and never written.
// The legacy engine's column types map to SQLite's: AUTOINCREMENT key, number, OLEObject as a blob.
inline QString createYearlyTableSql(const QString& quotedName) {
    return QStringLiteral("Create Table ") + quotedName +
           QStringLiteral(
               "(ID integer primary key autoincrement,radif_info number,sizefile number,fldfile blob)");
}

// Reading a record's blob looks it up by `radif_info`.
inline QString createYearlyIndexSql(const QString& tableName, const QString& quotedName) {
    return QStringLiteral("create index if not exists \"") + tableName + QStringLiteral("_radif_info\" on ") +
           quotedName + QStringLiteral("(radif_info)");
}

// A yearly table is named by four ASCII digits.
inline bool isYearlyTableName(const QString& name) {
    return name.size() == 4 &&
           std::all_of(name.begin(), name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
