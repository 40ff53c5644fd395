/*
 * Writes an archive into a backup file, puts one back, undoes a restore on a server, and lists the
 * automatic backups. Each command turns its archive argument into a full name with archiveNamed,
 * runs the work inside a try, and prints its result only when nothing was thrown. Restore and
 * undo-restore also tell where the archive they displaced went: for a server archive
 * keptGenerationLine looks that up in the database, for a file keptFileOf gives the path.
 */
#include "cli/BackupCommands.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <optional>

#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSnapshot.h"
#include "backup/BackupGenerations.h"
#include "backup/Volumes.h"
#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/OpenArchive.h"
#include "cli/ToolInstallation.h"
#include "database/AutomaticBackupDays.h"
#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/KeptGeneration.h"
#include "database/ServerConnection.h"
#include "solar/SolarDate.h"

namespace morvalen {

namespace {

// Prints one line each time another tenth of the work is done.
ByteProgress printedProgress(const QString& step) {
    // The lambda keeps the last tenth it printed, hence mutable. Starting at -1 makes the first
    // call print even at 0%.
    return [step, printed = qint64(-1)](qint64 done, qint64 total) mutable {
        // Whole division rounds down: 37 of 120 bytes gives 370 / 120 = 3 and prints 30%. A total
        // of 0 counts as finished and prints 100%, which also avoids dividing by zero.
        const qint64 tenths = total > 0 ? 10 * done / total : 10;
        if (tenths == printed)
            return;
        printed = tenths;
        out() << step << ' ' << tenths * 10 << "%" << Qt::endl;
    };
}

}  // namespace

int runBackupCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("backup ARCHIVE TARGET"));
    const QString& archive = args[0];
    const QString& target = args[1];
    const QString named = archiveNamed(archive);
    try {
        backUpArchive(named, target, toolSettings().databasePassword,
                      printedProgress(QStringLiteral("backing up")));
    } catch (const std::exception& error) {
        return failure(QStringLiteral("backup"), QString::fromUtf8(error.what()));
    }
    out() << "backed up " << shownArchiveName(archive) << " to " << target << Qt::endl;
    return 0;
}

int runRestoreCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("restore BACKUP ARCHIVE"));
    const QString& backup = args[0];
    const QString& archive = args[1];
    const QString named = archiveNamed(archive);
    QString kept;
    try {
        restoreArchive(backup, named, toolSettings().databasePassword, SystemVolumes(),
                       printedProgress(QStringLiteral("restoring")));
        // Asked only after the restore, since the generation to name does not exist before it. The
        // server's answer comes over a connection of its own; for a file the path follows from the
        // archive's name.
        kept = isServerArchiveName(named)
                   ? keptGenerationLine(named)
                   : QStringLiteral("the replaced archive is kept as ") + keptFileOf(named);
    } catch (const std::exception& error) {
        return failure(QStringLiteral("restore"), QString::fromUtf8(error.what()));
    }
    out() << "restored " << shownArchiveName(archive) << " from " << backup << Qt::endl;
    out() << kept << Qt::endl;
    return 0;
}

int runUndoRestoreCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("undo-restore ARCHIVE"));
    const QString named = archiveNamed(args[0]);
    // Only a server archive can be put back by this command. For a file the user is told which
    // file holds the replaced archive, and nothing is changed.
    if (!isServerArchiveName(named))
        return failure(QStringLiteral("undo-restore"),
                       QStringLiteral("a file archive keeps the archive a restore replaced as the file %1")
                           .arg(keptFileOf(named)));
    QString kept;
    try {
        undoRestore(named);
        // Read after the undo, so the line describes the archive that was in use until now and has
        // just taken the place of the kept one.
        kept = keptGenerationLine(named);
    } catch (const std::exception& error) {
        return failure(QStringLiteral("undo-restore"), QString::fromUtf8(error.what()));
    }
    out() << "put back the archive that the last restore of " << shownArchiveName(args[0]) << " replaced"
          << Qt::endl;
    out() << kept << Qt::endl;
    return 0;
}

// The check command prints this line too. A file archive returns before any connection is
// attempted, so callers may pass either kind of name.
QString keptGenerationLine(const QString& archive) {
    if (!isServerArchiveName(archive))
        return {};
    ServerConnection server(archive);
    const std::optional<KeptArchive> kept = keptArchiveOf(server);
    if (!kept)
        return {};
    return QStringLiteral(
               "the archive replaced by the last restore is kept in schema %1 (%2 customers, %3 "
               "picture records); morvalen-cli undo-restore puts it back")
        .arg(kept->schema)
        .arg(kept->customers)
        .arg(kept->pictureRecords);
}

int runBackupsCommand(const QStringList& args) {
    if (args.size() != 1)
        return usage(QStringLiteral("backups ARCHIVE"));
    // The folder belongs to the installation, not to the archive named: the list below is the same
    // whichever archive is given. The archive is opened only to read the day of its own last
    // verified backup.
    const QString folder = toolSettings().backupFolder(toolInstallation().dataFolder);
    std::optional<MadeBackupDay> last;
    try {
        // Scoped to the try, so the archive is no longer held open while the files are listed.
        OpenArchive archive(archiveNamed(args[0]));
        last = lastBackupDay(archive.dm.ADOConnection1);
    } catch (const DatabaseError& error) {
        return failure(QStringLiteral("backups"), QString::fromUtf8(error.what()));
    }
    out() << "automatic backups in " << folder << ", newest first:" << Qt::endl;
    for (const BackupGeneration& generation : generationsIn(folder)) {
        Tsolardatetype solar;
        // Each line gives the day twice, as an ISO date and as the solar text that shamsi_now
        // fills in for that same day.
        shamsi_now(solar, generation.day);
        out() << "  " << generation.day.toString(Qt::ISODate) << "  " << solar.str1 << "  "
              << QFileInfo(generation.path).size() << " bytes  " << generation.path << Qt::endl;
    }
    // This day is recorded in the archive while the list comes from the folder, so the two can
    // differ, for instance after a backup file was moved away.
    if (last)
        out() << "last verified automatic backup of " << shownArchiveName(args[0]) << ": "
              << last->day.toString(Qt::ISODate) << ", made by " << last->madeBy << Qt::endl;
    else
        out() << "no automatic backup of " << shownArchiveName(args[0]) << " has been made yet" << Qt::endl;
    return 0;
}

}  // namespace morvalen
