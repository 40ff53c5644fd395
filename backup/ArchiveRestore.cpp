#include "backup/ArchiveRestore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <filesystem>

#include "backup/SqliteCopy.h"
#include "backup/Volumes.h"
#include "database/ActivityLog.h"
#include "database/ArchiveCopy.h"
#include "database/ArchiveFile.h"
#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/IdCounters.h"
#include "database/SchemaVersion.h"
#include "database/SqliteFile.h"

namespace morvalen {

namespace {

// The steps of a restore share one scale, on which each runs the report from its start to its end.
constexpr qint64 kScale = 1000;
constexpr qint64 kUnpacked = 400;
constexpr qint64 kChecked = 500;
constexpr qint64 kKept = 700;

ByteProgress stepOf(const ByteProgress& report, qint64 from, qint64 to) {
    return [&report, from, to](qint64 done, qint64 total) {
        report(from + (total > 0 ? (to - from) * done / total : to - from), kScale);
    };
}

// Owner only, as every temporary file is made.
void createTemporary(QTemporaryFile& file) {
    if (!file.open())
        throw BackupError(
            QStringLiteral("cannot create %1: %2").arg(file.fileTemplate(), file.errorString()));
    file.close();
}

void replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), error);
    if (error)
        throw BackupError(
            QStringLiteral("cannot replace %1: %2").arg(to, QString::fromStdString(error.message())));
}

// A program that opens the archive meanwhile waits for the end of the restore, then works on the
// restored archive, or gives up with "database is locked". A lock held in exclusive locking mode
// outlasts the transaction that took it and keeps the log's index out of shared memory.
void lockAgainstOthers(SqliteFile& live, const QString& archive) {
    try {
        live.holdExclusively();
    } catch (const DatabaseError& e) {
        throw BackupError(QStringLiteral("%1 is open in another program (%2)").arg(archive, e.what()));
    }
}

// Unpacks the backup into the file restored, and refuses it unless it is an archive of ours.
void unpackChecked(const QString& backup, const QString& restored, const QString& databasePassword,
                   const Volumes& volumes, const ByteProgress& report) {
    Unzip(backup, restored, volumes, stepOf(report, 0, kUnpacked));
    try {
        checkArchiveOfOurs(restored, databasePassword, [&report] { report(kUnpacked, kScale); });
    } catch (const DatabaseError& e) {
        throw BackupError(
            QStringLiteral("%1 holds no archive of this installation: %2").arg(backup, e.what()));
    }
    report(kChecked, kScale);
}

// A copy of the archive as it is, beside it, in place of the generation before.
void keepGeneration(SqliteFile& live, const QString& kept, const ByteProgress& report) {
    QTemporaryFile copy(kept + QStringLiteral(".partial-XXXXXX"));
    createTemporary(copy);
    {
        SqliteFile target(copy.fileName(), SqliteFile::Access::ReadWrite);
        target.execute(QStringLiteral("pragma journal_mode=off"));
        copyDatabase(live, target, report);
    }
    replaceFile(copy.fileName(), kept);
}

// Other programs' windows hold records by ID: the restored archive's counters go on past every ID the
// archive it replaces handed out, so that none is handed out again.
void continueCounters(SqliteFile& live, const QString& restored) {
    SqliteFile target(restored, SqliteFile::Access::ReadWrite);
    continueIdCounters(live, target);
}

// With a rollback journal, unlike the log, the restored archive may have another page size, and the
// file holds it all once the lock goes.
void writeInto(SqliteFile& live, const QString& restored, const ByteProgress& report) {
    live.execute(QStringLiteral("pragma journal_mode=delete"));
    SqliteFile source(restored, SqliteFile::Access::ReadWrite);
    copyDatabase(source, live, report);
}

// A missing archive, or a file that is no SQLite file at all, is open in no program: the restored
// archive takes its place in one rename, with its mode, and what was there is kept beside it.
void putInPlace(const QString& restored, const QString& archive) {
    if (QFileInfo::exists(archive)) {
        QFile::setPermissions(restored, QFile::permissions(archive));
        replaceFile(archive, keptFileOf(archive));
    }
    replaceFile(restored, archive);
}

// A server archive has no folder of its own, so the backup is inflated in the system's temporary folder;
// an older backup is brought to the latest schema there, which is the one every workstation reads.
// Other workstations go on working while the backup is unpacked and checked. What they commit until the
// restore holds the archive is replaced with the rest, as anything filed after the backup was made: it is
// in the kept generation, which the tool's restore and check name and undo-restore puts back, never lost
// unseen.
void restoreServerArchive(const QString& backup, const QString& uri, const QString& databasePassword,
                          const Volumes& volumes, const ByteProgress& report) {
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw BackupError(QStringLiteral("cannot create a temporary folder: %1").arg(scratch.errorString()));
    const QString restored = scratch.filePath(QStringLiteral("restored.mdb"));
    unpackChecked(backup, restored, databasePassword, volumes, report);
    {
        SqliteFile file(restored, SqliteFile::Access::ReadWrite);
        upgradeSchema(file);
    }
    replaceServerArchive(restored, uri, databasePassword, stepOf(report, kChecked, kScale));
}

void replaceArchive(const QString& backup, const QString& archive, const QString& databasePassword,
                    const Volumes& volumes, const ByteProgress& report) {
    if (isServerArchiveName(archive)) {
        restoreServerArchive(backup, archive, databasePassword, volumes, report);
        return;
    }
    QTemporaryFile restored(archive + QStringLiteral(".restore-XXXXXX"));
    createTemporary(restored);
    if (archiveKindOf(archive) != ArchiveKind::Sqlite) {
        unpackChecked(backup, restored.fileName(), databasePassword, volumes, report);
        putInPlace(restored.fileName(), archive);
        return;
    }
    SqliteFile live(archive, SqliteFile::Access::ReadWrite);
    lockAgainstOthers(live, archive);
    unpackChecked(backup, restored.fileName(), databasePassword, volumes, report);
    // The kept generation takes as much room as the archive, and the journal of the write up to as much
    // as the restored archive.
    requireRoom(volumes, QFileInfo(archive).absolutePath(),
                live.pagesBytes() + QFileInfo(restored.fileName()).size());
    keepGeneration(live, keptFileOf(archive), stepOf(report, kChecked, kKept));
    continueCounters(live, restored.fileName());
    writeInto(live, restored.fileName(), stepOf(report, kKept, kScale));
}

}  // namespace

// The line goes into the restored archive, which the backup's lines came back with.
void restoreArchive(const QString& backup, const QString& archive, const QString& databasePassword,
                    const Volumes& volumes, const ByteProgress& report) {
    replaceArchive(backup, archive, databasePassword, volumes, report);
    logActivityIn(archive, databasePassword, Activity::RestoreFromBackup);
}

QString keptFileOf(const QString& archive) {
    const QFileInfo info(archive);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-before-restore.mdb"));
}

}  // namespace morvalen
