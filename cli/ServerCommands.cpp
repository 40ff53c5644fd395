#include "cli/ServerCommands.h"

#include "cli/Console.h"
#include "cli/ToolInstallation.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/ServerConnection.h"
#include "database/ServerPasswordFile.h"
#include "database/SqlDialect.h"
#include "database/Statement.h"
#include "session/SystemSettings.h"

namespace {

const QString kUsage = QStringLiteral("add-server NAME URI [--password-stdin]");

bool holdsTables(SqlConnection& connection) {
    Statement tables(connection, SqlDialect::tables(connection.engine()));
    return tables.step();
}

// Connects as the login will, so that a server added is one that works: its database holds an archive
// of ours, or nothing yet (then it says how to make one).
void checkServer(const QString& uri) {
    ServerConnection connection(uri);
    if (!holdsTables(connection)) {
        out() << "the database holds no archive yet; make one with: morvalen-cli create "
              << shownArchiveName(uri) << Qt::endl;
        return;
    }
    QStringList missing;
    try {
        missing = missingSchemaParts(connection);
    } catch (const DatabaseError& e) {
        missing << QString::fromUtf8(e.what()).trimmed();
    }
    if (!missing.isEmpty())
        throw DatabaseError(
            QStringLiteral("the database holds no archive of ours (%1)").arg(missing.first()).toStdString());
}

}  // namespace

int runAddServerCommand(const QStringList& args) {
    const bool passwordGiven = args.size() == 3 && args[2] == QLatin1String("--password-stdin");
    if (args.size() != 2 && !passwordGiven)
        return usage(kUsage);
    const NamedServer server{args[0].trimmed(), args[1]};
    const QString command = QStringLiteral("add-server");
    if (!isServerArchiveName(server.uri))
        return failure(command, QStringLiteral("%1 is not a postgresql:// URI").arg(server.uri));
    if (carriesPassword(server.uri))
        return failure(command, QStringLiteral("the URI carries a password; give it with --password-stdin"));
    try {
        if (passwordGiven)
            storeServerPassword(server.uri, passwordFromStandardInput());
        else if (serverAsksForPassword(server.uri))
            return failure(command, QStringLiteral("the server asks for the role's password; give it with "
                                                   "--password-stdin"));
        checkServer(server.uri);
    } catch (const DatabaseError& e) {
        return failure(command, QString::fromUtf8(e.what()));
    }
    SystemSettings::addServer(toolInstallation().settingsFolder, server);
    out() << "added the server archive " << server.name << ": " << shownArchiveName(server.uri) << Qt::endl;
    return 0;
}
