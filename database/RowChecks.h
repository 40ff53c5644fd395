#pragma once

#include <QString>
#include <QVariantMap>

namespace morvalen {

class SqlConnection;

// Whether the statement, bound to the parameters, yields any row.
bool anyRow(SqlConnection& connection, const QString& sql, const QVariantMap& parameters = {});

// Whether the archive has a table of this name.
bool tableExists(SqlConnection& connection, const QString& name);

}  // namespace morvalen
