#include "backup/ArchiveSnapshot.h"

#include <sqlite3.h>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "backup/SqliteCopy.h"
#include "database/ActivityLog.h"
#include "database/ArchiveCopy.h"
#include "database/DatabaseError.h"
#include "database/Engine.h"
#include "database/PinnedArchive.h"
#include "database/SqliteFile.h"

namespace morvalen {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// The copy is scratch: it needs no journal and no wait for the disk.
void takeSnapshot(const QString& archive, const QString& copy, const ByteProgress& report) {
    SqliteFile source(archive, SqliteFile::Access::ReadWrite);
    sqlite3_busy_timeout(source.handle(), kBusyTimeoutMs);
    SqliteFile target(copy, SqliteFile::Access::ReadWrite);
    target.execute(QStringLiteral("pragma journal_mode=off"));
    target.execute(QStringLiteral("pragma synchronous=off"));
    copyDatabase(source, target, report);
}

// When the archive file cannot be read in place, a copy of one moment is taken beside it, and
// compressed.
void compressCopy(const QString& archive, const QString& target, const ByteProgress& report) {
    // Beside the archive and its owner's alone, like the archive.
    QTemporaryFile snapshot(archive + QStringLiteral(".snapshot-XXXXXX"));
    if (!snapshot.open())
        throw BackupError(
            QStringLiteral("cannot create %1: %2").arg(snapshot.fileTemplate(), snapshot.errorString()));
    snapshot.close();
    // Copying is the first half of the work, compressing the second.
    takeSnapshot(archive, snapshot.fileName(), [&](qint64 done, qint64 total) { report(done, 2 * total); });
    Zip(snapshot.fileName(), target, [&](qint64 done, qint64 total) { report(total + done, 2 * total); });
}

// The server archive is copied through one snapshot of the server into a file of its own, which is then
// compressed as a file archive is.
void compressServerArchive(const QString& uri, const QString& target, const QString& databasePassword,
                           const ByteProgress& report) {
    // Beside the target and its owner's alone, like the backup.
    QTemporaryDir scratch(target + QStringLiteral(".snapshot-XXXXXX"));
    if (!scratch.isValid())
        throw BackupError(
            QStringLiteral("cannot create a folder beside %1: %2").arg(target, scratch.errorString()));
    const QString copy = scratch.filePath(QStringLiteral("archive.mdb"));
    // Copying is the first half of the work, compressing the second.
    copyArchive(uri, copy, databasePassword, [&](qint64 done, qint64 total) { report(done, 2 * total); });
    Zip(copy, target, [&](qint64 done, qint64 total) { report(total + done, 2 * total); });
}

}  // namespace

void compressSnapshot(const QString& archive, const QString& target, const ByteProgress& report) {
    if (const std::unique_ptr<PinnedArchive> pinned = PinnedArchive::pin(archive)) {
        ZipFrom(*pinned, target, report);
        return;
    }
    compressCopy(archive, target, report);
}

void compressArchive(const QString& archive, const QString& target, const QString& databasePassword,
                     const ByteProgress& report) {
    if (isServerArchiveName(archive))
        compressServerArchive(archive, target, databasePassword, report);
    else
        compressSnapshot(archive, target, report);
}

void backUpArchive(const QString& archive, const QString& target, const QString& databasePassword,
                   const ByteProgress& report) {
    compressArchive(archive, target, databasePassword, report);
    // A file made for another installation's database password is backed up all the same, without a line.
    try {
        logActivityIn(archive, databasePassword, Activity::Backup);
    } catch (const ConnectionFailed&) {
    }
}

}  // namespace morvalen
