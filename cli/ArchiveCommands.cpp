/*
 * Both commands refuse a wrong argument count first, resolve their archive arguments with
 * archiveNamed, and do the work with the installation's database password. A DatabaseError ends as
 * a failure line and status 1; the success line is printed only once the work has returned. That
 * line shows the argument through shownArchiveName instead of the resolved name.
 */
#include "cli/ArchiveCommands.h"

#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/PrintedProgress.h"
#include "cli/ToolInstallation.h"
#include "database/ArchiveCopy.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/Engine.h"

namespace morvalen {

int runCreateCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("create ARCHIVE"));
    const QString archive = archiveNamed(args[0]);
    try {
        createArchive(archive, toolSettings().databasePassword);
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("create"), QString::fromUtf8(e.what()));
    }
    out() << "created " << shownArchiveName(args[0]) << Qt::endl;
    return 0;
}

int runCopyCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("copy SOURCE DEST"));
    // After 500 of 2000 rows this reads "copying 500 of 2000 rows".
    const auto line = [](qint64 done, qint64 total) {
        return QStringLiteral("copying %1 of %2 rows").arg(done).arg(total);
    };
    const QString source = archiveNamed(args[0]);
    const QString destination = archiveNamed(args[1]);
    // Declared outside the try so that the summary below can still read its counts.
    CopiedArchive copied;
    try {
        copied = copyArchive(source, destination, toolSettings().databasePassword, printedProgress(line));
    } catch (const DatabaseError& e) {
        return failure(QStringLiteral("copy"), QString::fromUtf8(e.what()));
    }
    out() << "copied " << copied.rows << " rows in " << copied.tables << " tables to "
          << shownArchiveName(args[1]) << Qt::endl;
    return 0;
}

}  // namespace morvalen
