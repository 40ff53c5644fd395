#pragma once

#include <QByteArray>
#include <vector>

#include "database/PreparedStatement.h"
#include "database/ServerParameters.h"

struct pg_conn;
struct pg_result;

namespace morvalen {

// A statement run by the PostgreSQL server through libpq. It runs on the first step, with its
// parameters bound, and its whole result comes back at once in binary form: byte arrays travel as
// bytea without escaping, texts as UTF-8, integers as integers.
class ServerStatement final : public PreparedStatement {
public:
    ServerStatement(pg_conn* connection, const QString& sql);
    ~ServerStatement() override;
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    int parameterCount() const override;
    QString parameterName(int index) const override;
    void bind(int index, const QVariant& value) override;
    bool step() override;
    void reset() override;
    int changedRows() const override;

    int columnCount() const override;
    QString columnName(int column) const override;
    QVariant value(int column) const override;
    qint64 int64(int column) const override;

private:
    void run();
    void describe() const;

    pg_conn* connection_;
    NumberedStatement statement_;
    QByteArray sql_;
    std::vector<QVariant> parameters_;
    pg_result* result_ = nullptr;
    // The columns, asked for once before the statement has run.
    mutable pg_result* description_ = nullptr;
    int row_ = -1;
};

// Throws DatabaseError with the server's message about the connection.
[[noreturn]] void throwServerError(pg_conn* connection);

}  // namespace morvalen
