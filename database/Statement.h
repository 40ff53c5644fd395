#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

#include "database/PreparedStatement.h"

struct sqlite3;

namespace morvalen {

class SqlConnection;

// One prepared statement of the archive's engine, released when it goes. Binds named parameters (":P1")
// by name, without regard to letter case, or question marks by position: texts as text, integers as
// integers, byte arrays as blobs.
class Statement {
public:
    Statement(SqlConnection& connection, const QString& sql);
    // On an SQLite file opened apart from a connection.
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantMap& parameters);
    void bind(int index, const QVariant& value) { prepared_->bind(index, value); }
    // Steps once; true when a row is there to read.
    bool step() { return prepared_->step(); }
    void reset() { prepared_->reset(); }
    // Rows that the statement inserted, changed or deleted, once it has run.
    int changedRows() const { return prepared_->changedRows(); }

    int columnCount() const { return prepared_->columnCount(); }
    QString columnName(int column) const { return prepared_->columnName(column); }
    QVariant value(int column) const { return prepared_->value(column); }
    qint64 int64(int column) const { return prepared_->int64(column); }

private:
    std::unique_ptr<PreparedStatement> prepared_;
};

// Runs one statement with its parameters by position, reading no result; returns the rows it inserted,
// changed or deleted.
int runStatement(SqlConnection& connection, const QString& sql, const QVariantList& parameters);

// Throws DatabaseError with SQLite's last message for this connection.
[[noreturn]] void throwDatabaseError(sqlite3* db);

}  // namespace morvalen
