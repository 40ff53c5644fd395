#pragma once

#include <QIODevice>
#include <QString>
#include <memory>
#include <optional>

#include "database/ReadTransaction.h"
#include "database/SqliteFile.h"

struct sqlite3_file;

namespace morvalen {

// The archive file read in place as it stood at one moment, while other programs go on writing to it.
// A read transaction holds the moment: no checkpoint copies a page newer than a reader's moment from
// the log into the file, and without a log no writer touches the file while anyone reads. So once
// every page of the moment that sat in the log is in the file, the file's first pages are the moment
// until the device goes. Reads go through SQLite's own handle of the file: closing a second
// descriptor of it would drop the locks that SQLite holds.
class PinnedArchive : public QIODevice {
public:
    // Nothing when the file cannot be shown to hold the moment: a reader older than ours keeps the
    // log out of the file, or writers keep adding to the log. Throws DatabaseError.
    static std::unique_ptr<PinnedArchive> pin(const QString& archive);

    bool isSequential() const override { return false; }
    // The bytes of the moment's pages; the file may be longer.
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    explicit PinnedArchive(const QString& archive);

    SqliteFile reader_;
    std::optional<ReadTransaction> reading_;
    sqlite3_file* file_ = nullptr;
    qint64 size_ = 0;
};

}  // namespace morvalen
