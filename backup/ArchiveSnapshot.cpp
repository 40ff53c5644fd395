#include "backup/LiveArchive.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kPagesPerStep = 1024;

struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Sqlite = std::unique_ptr<sqlite3, SqliteClose>;

// Opens path with flags; the handle is null when the file cannot be opened.
Sqlite openSqlite(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Sqlite db(raw);
    if (result != SQLITE_OK)
        db.reset();
    return db;
}

Sqlite openOrThrow(const QString& path, int flags) {
    Sqlite db = openSqlite(path, flags);
    if (!db)
        throw BackupError(QStringLiteral("cannot open %1 as an archive").arg(path));
    return db;
}

QString sqliteError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

struct BackupFinish {
    void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

void execOrThrow(sqlite3* db, const char* sql, const QString& archive) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw BackupError(QStringLiteral("cannot read %1: %2").arg(archive, sqliteError(db)));
}

// Copies every page of archive into the database file at target, a few at a time.
void snapshotArchive(const QString& archive, const QString& target, const ByteProgress& report) {
    Sqlite source = openOrThrow(archive, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(source.get(), kBusyTimeoutMs);
    // One read transaction for the whole copy: the copy is of one moment, and what other connections
    // write meanwhile goes to their log without restarting it.
    execOrThrow(source.get(), "BEGIN", archive);
    execOrThrow(source.get(), "SELECT count(*) FROM sqlite_schema", archive);
    Sqlite copy = openOrThrow(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    std::unique_ptr<sqlite3_backup, BackupFinish> backup(
        sqlite3_backup_init(copy.get(), "main", source.get(), "main"));
    if (!backup)
        throw BackupError(QStringLiteral("cannot copy %1: %2").arg(archive, sqliteError(copy.get())));
    int result = SQLITE_OK;
    while (result == SQLITE_OK) {
        result = sqlite3_backup_step(backup.get(), kPagesPerStep);
        const int pages = sqlite3_backup_pagecount(backup.get());
        report(pages - sqlite3_backup_remaining(backup.get()), pages);
    }
    if (result != SQLITE_DONE || sqlite3_backup_finish(backup.release()) != SQLITE_OK)
        throw BackupError(QStringLiteral("cannot copy %1: %2").arg(archive, sqliteError(copy.get())));
}

void removeJournal(const QString& archive) {
    for (const char* suffix : {"-wal", "-shm"}) {
        QFile journal(archive + suffix);
        if (journal.exists() && !journal.remove())
            throw BackupError(
                QStringLiteral("cannot remove %1: %2").arg(journal.fileName(), journal.errorString()));
    }
}

void replaceFile(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemFilePath(), QFileInfo(to).filesystemFilePath(), error);
    if (error)
        throw BackupError(
            QStringLiteral("cannot replace %1: %2").arg(to, QString::fromStdString(error.message())));
}

}  // namespace

bool archiveInUse(const QString& archive) {
    Sqlite db = openSqlite(archive, SQLITE_OPEN_READWRITE);
    if (!db)
        return false;
    // Any other connection keeps a shared lock on a WAL archive, so an exclusive lock is refused.
    sqlite3_exec(db.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    const int result = sqlite3_exec(db.get(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return result == SQLITE_BUSY;
}

void compressSnapshot(const QString& archive, const QString& target, const ByteProgress& report) {
    QTemporaryFile snapshot(archive + ".snapshot-XXXXXX");
    if (!snapshot.open())
        throw BackupError(
            QStringLiteral("cannot create %1: %2").arg(snapshot.fileTemplate(), snapshot.errorString()));
    snapshot.close();
    // Copying is the first half of the work, compressing the second.
    snapshotArchive(archive, snapshot.fileName(),
                    [&](qint64 done, qint64 total) { report(done, 2 * total); });
    Zip(snapshot.fileName(), target, [&](qint64 done, qint64 total) { report(total + done, 2 * total); });
}

void restoreArchive(const QString& backup, const QString& archive, const ByteProgress& report) {
    if (archiveInUse(archive))
        throw BackupError(QStringLiteral("%1 is open in another connection").arg(archive));
    const QString restored = archive + ".restored";
    Unzip(backup, restored, report);
    try {
        removeJournal(archive);
        replaceFile(restored, archive);
    } catch (...) {
        QFile::remove(restored);
        throw;
    }
}
