#include "backup/ArchiveSnapshot.h"

#include <sqlite3.h>
#include <QTemporaryFile>

#include "backup/PinnedArchive.h"
#include "backup/SqliteCopy.h"
#include "database/SqliteFile.h"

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

}  // namespace

void compressSnapshot(const QString& archive, const QString& target, const ByteProgress& report) {
    if (const std::unique_ptr<PinnedArchive> pinned = PinnedArchive::pin(archive)) {
        ZipFrom(*pinned, target, report);
        return;
    }
    compressCopy(archive, target, report);
}
