/*
 * Drives one SQLite backup object step by step until it reports that it is done, and treats any
 * other end as a failed copy.
 */
#include "backup/SqliteCopy.h"

#include <sqlite3.h>
#include <memory>

#include "database/ReadTransaction.h"
#include "database/SqliteFile.h"

namespace morvalen {

namespace {

constexpr int kPagesPerStep = 1024;

// Also ends the backup when a step fails or report throws; SQLite then rolls back what was written
// to the target.
struct BackupFinish {
    void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

[[noreturn]] void copyFailed(sqlite3* to) {
    throw BackupError(
        QStringLiteral("cannot copy the archive: %1").arg(QString::fromUtf8(sqlite3_errmsg(to))));
}

}  // namespace

void copyDatabase(SqliteFile& from, SqliteFile& to, const ByteProgress& report) {
    const ReadTransaction reading(from);
    std::unique_ptr<sqlite3_backup, BackupFinish> backup(
        sqlite3_backup_init(to.handle(), "main", from.handle(), "main"));
    if (!backup)
        copyFailed(to.handle());
    int result = SQLITE_OK;
    while (result == SQLITE_OK) {
        result = sqlite3_backup_step(backup.get(), kPagesPerStep);
        const int pages = sqlite3_backup_pagecount(backup.get());
        // For 2500 pages the reports are 1024, 2048 and 2500.
        report(pages - sqlite3_backup_remaining(backup.get()), pages);
    }
    // release() gives up ownership first, so the deleter does not finish the same backup twice.
    if (result != SQLITE_DONE || sqlite3_backup_finish(backup.release()) != SQLITE_OK)
        copyFailed(to.handle());
}

}  // namespace morvalen
