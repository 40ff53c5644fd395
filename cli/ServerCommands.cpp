/*
 * Adds a server archive to the settings, and stores the password for one already named there. Both
 * commands go through the same two steps: storePasswordFromStandardInput tries the password on the
 * server and keeps it, then checkServer connects and looks at the tables. The password is stored
 * first because checkServer is given nothing but the URI. Failures travel as DatabaseError to the
 * command, which prints them. The settings are written last, so a server that fails a check is not
 * added.
 */
#include "cli/ServerCommands.h"

#include <optional>

#include "cli/Console.h"
#include "cli/ToolInstallation.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/RowChecks.h"
#include "database/ServerConnection.h"
#include "database/ServerPasswordFile.h"
#include "database/SqlDialect.h"
#include "session/SystemSettings.h"

namespace morvalen {

namespace {

const QString kAddServerUsage = QStringLiteral("add-server NAME URI [--password-stdin]");
const QString kServerPasswordUsage = QStringLiteral("server-password NAME --password-stdin");

// Any table at all counts, ours or not; checkServer uses this to tell an empty database from a
// foreign one.
bool holdsTables(SqlConnection& connection) {
    return anyRow(connection, SqlDialect::tables(connection.engine()));
}

// Connects as the login will, so that a server named in the settings is one that works: its database
// holds an archive of ours, or nothing yet (then it says how to make one).
void checkServer(const QString& uri) {
    ServerConnection connection(uri);
    if (!holdsTables(connection)) {
        // Not an error: the function returns normally, so add-server still adds the server and the
        // archive can be created afterwards.
        out() << "the database holds no archive yet; make one with: morvalen-cli create "
              << shownArchiveName(uri) << Qt::endl;
        return;
    }
    QStringList missing;
    // A failing schema check is treated like a missing part: its message joins the list and so
    // ends up in the one error thrown below.
    try {
        missing = missingSchemaParts(connection);
    } catch (const DatabaseError& e) {
        missing << QString::fromUtf8(e.what()).trimmed();
    }
    // Only the first missing part is named, which is enough to show that the database is not ours.
    if (!missing.isEmpty())
        throw DatabaseError(
            QStringLiteral("the database holds no archive of ours (%1)").arg(missing.first()).toStdString());
}

// The password of standard input, once it opens the server, goes to the password file of the user
// who runs the tool; a refused one is never stored.
void storePasswordFromStandardInput(const QString& uri) {
    const QString password = passwordFromStandardInput();
    // Must stay ahead of the storing: its exception is what keeps a refused password out of the
    // file.
    checkServerPassword(uri, password);
    storeServerPassword(uri, password);
}

// An installed program's settings are the system's, written as root, and no operator's program reads
// root's password file.
void tellOperatorsToStoreTheirPassword(const QString& name) {
    out() << "the password is stored for this user only, in " << serverPasswordFile()
          << "; each operator stores it for themselves once with: morvalen-cli server-password \"" << name
          << "\" --password-stdin" << Qt::endl;
}

// The name must match exactly, upper and lower case included; with duplicates the first one wins.
std::optional<NamedServer> serverNamed(const QString& name, const QList<NamedServer>& servers) {
    for (const NamedServer& server : servers)
        if (server.name == name)
            return server;
    return std::nullopt;
}

// Used in the error message, where "none" stands in for an empty list.
QString namesOf(const QList<NamedServer>& servers) {
    QStringList names;
    for (const NamedServer& server : servers)
        names << server.name;
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1String(", "));
}

}  // namespace

int runAddServerCommand(const QStringList& args) {
    // A third argument other than --password-stdin leaves this false, and the size test below then
    // makes it wrong use.
    const bool passwordGiven = args.size() == 3 && args[2] == QLatin1String("--password-stdin");
    if (args.size() != 2 && !passwordGiven)
        return usage(kAddServerUsage);
    // Only the name is trimmed, as server-password trims the name it looks up; the two must agree
    // for the server to be found again.
    const NamedServer server{args[0].trimmed(), args[1]};
    const QString command = QStringLiteral("add-server");
    if (!isServerArchiveName(server.uri))
        return failure(command, QStringLiteral("%1 is not a postgresql:// URI").arg(server.uri));
    // Refused before anything connects, so a password in the URI never gets into the settings.
    if (carriesPassword(server.uri))
        return failure(command, QStringLiteral("the URI carries a password; give it with --password-stdin"));
    try {
        // Without --password-stdin the server is asked whether it wants a password, so the user is
        // told how to give one instead of seeing a failed connection.
        if (passwordGiven)
            storePasswordFromStandardInput(server.uri);
        else if (serverAsksForPassword(server.uri))
            return failure(command, QStringLiteral("the server asks for the role's password; give it with "
                                                   "--password-stdin"));
        checkServer(server.uri);
    } catch (const DatabaseError& e) {
        return failure(command, QString::fromUtf8(e.what()));
    }
    SystemSettings::addServer(toolInstallation().settingsFolder, server);
    out() << "added the server archive " << server.name << ": " << shownArchiveName(server.uri) << Qt::endl;
    // Said only for an installed package, where the user who adds the server is not the one who
    // works with it.
    if (passwordGiven && toolInstallation().isPackage())
        tellOperatorsToStoreTheirPassword(server.name);
    return 0;
}

int runServerPasswordCommand(const QStringList& args) {
    if (args.size() != 2 || args[1] != QLatin1String("--password-stdin"))
        return usage(kServerPasswordUsage);
    const QString command = QStringLiteral("server-password");
    const QString name = args[0].trimmed();
    const SystemSettings settings = toolSettings();
    // The URI comes from the settings, so a password can be stored only for a server that was
    // added before.
    const std::optional<NamedServer> server = serverNamed(name, settings.servers);
    // The three values are filled in by one arg call, so a percent sign and digit inside a typed
    // name is not replaced in turn.
    if (!server)
        return failure(command, QStringLiteral("no server archive is named %2 in %1; the names there: %3")
                                    .arg(toolInstallation().settingsFolder + SystemSettings::fileName(), name,
                                         namesOf(settings.servers)));
    try {
        storePasswordFromStandardInput(server->uri);
        checkServer(server->uri);
    } catch (const DatabaseError& e) {
        return failure(command, QString::fromUtf8(e.what()));
    }
    out() << "stored the password of the server archive " << name << " in " << serverPasswordFile()
          << Qt::endl;
    return 0;
}

}  // namespace morvalen
