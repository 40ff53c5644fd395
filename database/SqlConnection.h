#pragma once

#include <QString>
#include <memory>

#include "database/Engine.h"
#include "database/PreparedStatement.h"

namespace morvalen {

// Something statements run on: the program's connection to an archive, or a file or server opened
// apart from it for a conversion or a check.
class SqlConnection {
public:
    virtual Engine engine() const = 0;
    // Throws DatabaseError when the statement is malformed or the connection is closed.
    virtual std::unique_ptr<PreparedStatement> prepare(const QString& sql) = 0;
    // Whether a transaction is open on the connection.
    virtual bool inTransaction() const = 0;

    virtual ~SqlConnection() = default;
};

}  // namespace morvalen
