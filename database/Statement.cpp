/*
 * Gives callers one statement type for either engine by forwarding to the PreparedStatement that
 * the connection makes, or to an SqliteStatement when given a bare handle.
 */
#include "database/Statement.h"

#include <sqlite3.h>

#include "database/DatabaseError.h"
#include "database/SqlConnection.h"
#include "database/SqliteStatement.h"

namespace morvalen {

void throwDatabaseError(sqlite3* db) {
    throw DatabaseError(db ? sqlite3_errmsg(db) : "the archive is not open");
}

Statement::Statement(SqlConnection& connection, const QString& sql) : prepared_(connection.prepare(sql)) {}

Statement::Statement(sqlite3* db, const QString& sql)
    : prepared_(std::make_unique<SqliteStatement>(db, sql)) {}

Statement::~Statement() = default;

void Statement::bind(const QVariantMap& parameters) {
    const int count = prepared_->parameterCount();
    for (int index = 1; index <= count; ++index) {
        const QString name = prepared_->parameterName(index);
        auto found = parameters.constEnd();
        // The map's own lookup heeds letter case, so the keys are compared one by one. Of two keys
        // that differ only in case the later in map order wins: "p1" over "P1". Keys that the
        // statement does not name are ignored.
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                found = it;
        if (found == parameters.constEnd())
            throw DatabaseError(("no value for the parameter " + name).toStdString());
        prepared_->bind(index, found.value());
    }
}

int runStatement(SqlConnection& connection, const QString& sql, const QVariantList& parameters) {
    Statement statement(connection, sql);
    for (int index = 0; index < parameters.size(); ++index)
        statement.bind(index + 1, parameters[index]);
    // Stepping to the end matters for SQLite, whose row count is recorded only when the statement
    // is done.
    while (statement.step()) {
    }
    return statement.changedRows();
}

}  // namespace morvalen
