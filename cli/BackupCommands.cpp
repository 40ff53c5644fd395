#include "cli/BackupCommands.h"

#include <QTextStream>
#include <cstdio>

#include "backup/BackupFile.h"
#include "backup/LiveArchive.h"

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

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

int usage(const QString& command, const QString& operands) {
    err() << "usage: morvalen-cli " << command << ' ' << operands << Qt::endl;
    return 2;
}

int failure(const QString& command, const BackupError& error) {
    err() << "morvalen-cli " << command << ": " << QString::fromStdString(error.what()) << Qt::endl;
    return 1;
}

}  // namespace

int runBackupCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("backup"), QStringLiteral("ARCHIVE TARGET"));
    const QString& archive = args[0];
    const QString& target = args[1];
    try {
        compressSnapshot(archive, target, printedProgress(QStringLiteral("backing up")));
    } catch (const BackupError& error) {
        return failure(QStringLiteral("backup"), error);
    }
    out() << "backed up " << archive << " to " << target << Qt::endl;
    return 0;
}

int runRestoreCommand(const QStringList& args) {
    if (args.size() != 2)
        return usage(QStringLiteral("restore"), QStringLiteral("BACKUP ARCHIVE"));
    const QString& backup = args[0];
    const QString& archive = args[1];
    try {
        restoreArchive(backup, archive, printedProgress(QStringLiteral("restoring")));
    } catch (const BackupError& error) {
        return failure(QStringLiteral("restore"), error);
    }
    out() << "restored " << archive << " from " << backup << Qt::endl;
    return 0;
}
