#pragma once

#include <QStringList>

#include "database/DatabaseError.h"
#include "database/Engine.h"

namespace morvalen {

class SqlConnection;

// An archive records the version of its schema (in SQLite's user_version in a file). Archives made before
// versions were recorded read 0 there and have the first version. Every change of the schema is a step from
// one version to the next, run by createArchive for a new archive and by upgradeSchema for an older one.
constexpr int kFirstSchemaVersion = 1;

// The version this program writes.
int latestSchemaVersion();

// The statements that take a schema of version `from` to version `to`, in order.
QStringList schemaSteps(Engine engine, int from, int to);

// The version of the archive open on the connection.
int schemaVersionOf(SqlConnection& connection);

// An archive of ours that this program cannot bring to its schema: newer than it knows, or a step that
// failed. The archive is left as it was.
class UpgradeRefused : public ConnectionFailed {
public:
    using ConnectionFailed::ConnectionFailed;
};

// Brings the archive open on the connection to the latest version in one transaction; an archive of that
// version is left alone. Throws UpgradeRefused.
void upgradeSchema(SqlConnection& connection);

}  // namespace morvalen
