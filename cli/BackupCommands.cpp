#include "cli/BackupCommands.h"

#include <QTextStream>
#include <cstdio>

#include "backup/ArchiveRestore.h"
#include "backup/ArchiveSnapshot.h"
#include "backup/Volumes.h"
#include "cli/ArchiveArgument.h"
#include "cli/Console.h"
#include "cli/ToolInstallation.h"
#include "database/Engine.h"

namespace {

// Prints one line each time another tenth of the work is done.
ByteProgress printedProgress(const QString& step) {
    return [step, printed = qint64(-1)](qint64 done, qint64 total) mutable {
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
    try {
        restoreArchive(backup, named, toolSettings().databasePassword, SystemVolumes(),
                       printedProgress(QStringLiteral("restoring")));
    } catch (const std::exception& error) {
        return failure(QStringLiteral("restore"), QString::fromUtf8(error.what()));
    }
    out() << "restored " << shownArchiveName(archive) << " from " << backup << Qt::endl;
    return 0;
}
