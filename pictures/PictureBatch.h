#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace morvalen {

class DatabaseConnection;

// Many picture files filed for one customer in one step, one file after another, each as the picture
// editor files a picture (the file kept as it is, with its preview) and each in its own transaction, so
// that a stop or a failure keeps what was filed before it.

struct BatchRequest {
    qint32 customerId = 0;
    QString description;  // trimmed; empty gives each record its file's name
    QString DDate;
    QString Sal;
    QStringList files;  // see picturesIn()
};

enum class SkipReason {
    Unreadable,
    TooLarge,     // a file or picture larger than the archive takes
    NotAPicture,  // no picture format, or a broken file
    Duplicate,    // the same bytes are filed for the customer already
    CustomerGone,
    NotFiled,  // the archive refused the record
};

struct SkippedFile {
    QString path;
    SkipReason reason = SkipReason::NotFiled;
};

struct BatchOutcome {
    QList<qint32> filed;  // the new records' IDs, in the order of the files
    QList<SkippedFile> skipped;
    bool stopped = false;  // files after the stop were not tried

    // Whether a file was skipped for a fault: a duplicate is none.
    bool anyFault() const;
};

// What the filing reports, on the thread that files, and whether it is to stop before the next file.
class BatchProgress {
public:
    virtual ~BatchProgress() = default;

    virtual void filing(const QString& path, int number, int count) = 0;
    virtual bool stopRequested() = 0;
};

// The files to file, in order: the files named, whatever their names, and the picture files inside the
// folders named and their sub-folders, by path. Other files in folders, and hidden ones, are left out
// without a word: a folder of photos often holds notes and thumbnails too.
QStringList picturesIn(const QStringList& filesAndFolders);

// Files the request's files for its customer on the connection.
BatchOutcome fileBatch(DatabaseConnection& connection, const BatchRequest& request, BatchProgress& progress);

}  // namespace morvalen
