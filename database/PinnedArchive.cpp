#include "database/PinnedArchive.h"

#include <sqlite3.h>
#include <algorithm>
#include <climits>

#include "database/DatabaseError.h"

namespace morvalen {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// Writers that commit between our read and the checkpoint only cost another try.
constexpr int kAttempts = 3;

// Copies what it can of the log into the file from a connection of its own: it stops at the oldest
// reader's moment, ours included, and reports how much of the log the file now holds. Without a log
// (a rollback journal) both counts are -1.
bool logIsInFile(const QString& archive) {
    SqliteFile checkpointer(archive, SqliteFile::Access::ReadWrite);
    sqlite3_busy_timeout(checkpointer.handle(), kBusyTimeoutMs);
    // Reading the schema opens the log, which the checkpoint needs to see.
    checkpointer.execute(QStringLiteral("select count(*) from sqlite_schema"));
    int logFrames = 0;
    int framesInFile = 0;
    const int result = sqlite3_wal_checkpoint_v2(checkpointer.handle(), "main", SQLITE_CHECKPOINT_PASSIVE,
                                                 &logFrames, &framesInFile);
    return result == SQLITE_OK && logFrames == framesInFile;
}

}  // namespace

std::unique_ptr<PinnedArchive> PinnedArchive::pin(const QString& archive) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::unique_ptr<PinnedArchive> pinned(new PinnedArchive(archive));
        if (logIsInFile(archive))
            return pinned;
    }
    return nullptr;
}

PinnedArchive::PinnedArchive(const QString& archive) : reader_(archive, SqliteFile::Access::ReadWrite) {
    sqlite3_busy_timeout(reader_.handle(), kBusyTimeoutMs);
    reading_.emplace(reader_);
    if (sqlite3_file_control(reader_.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK ||
        !file_ || !file_->pMethods)
        throw DatabaseError((archive + QStringLiteral(": no file to read")).toStdString());
    size_ = reader_.pagesBytes();
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PinnedArchive::readData(char* data, qint64 maxSize) {
    const qint64 offset = pos();
    const int size = int(std::min({maxSize, size_ - offset, qint64(INT_MAX)}));
    if (size <= 0)
        return 0;
    if (file_->pMethods->xRead(file_, data, size, offset) != SQLITE_OK) {
        setErrorString(QStringLiteral("cannot read %1 bytes at %2 of the archive").arg(size).arg(offset));
        return -1;
    }
    return size;
}

}  // namespace morvalen
