/*
 * Answers yes-or-no questions about the archive by running a statement and looking only at whether
 * its first step yields a row, never at the row's values.
 */
#include "database/RowChecks.h"

#include "database/SqlConnection.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"

namespace morvalen {

bool anyRow(SqlConnection& connection, const QString& sql, const QVariantMap& parameters) {
    Statement statement(connection, sql);
    statement.bind(parameters);
    return statement.step();
}

bool tableExists(SqlConnection& connection, const QString& name) {
    return anyRow(connection, SqlDialect::tableExists(connection.engine()), {{QStringLiteral("P1"), name}});
}

}  // namespace morvalen
