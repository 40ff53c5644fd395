#pragma once

#include <QString>

#include "database/SqlConnection.h"

struct pg_conn;

namespace morvalen {

// A connection to a database on a PostgreSQL server, named by a libpq URI (see Engine.h) and closed
// when it goes. The role's password comes from where libpq finds it (a password file, the
// environment), never from the program's settings. Throws ServerUnreachable, naming the server, when
// the server cannot be reached or refuses the connection.
class ServerConnection final : public SqlConnection {
public:
    explicit ServerConnection(const QString& uri);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    Engine engine() const override { return Engine::Server; }
    std::unique_ptr<PreparedStatement> prepare(const QString& sql) override;
    bool inTransaction() const override;
    pg_conn* handle() const { return connection_; }
    const QString& uri() const { return uri_; }

private:
    QString uri_;
    pg_conn* connection_ = nullptr;
};

}  // namespace morvalen
