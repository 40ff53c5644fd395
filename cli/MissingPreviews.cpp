#include "cli/MissingPreviews.h"

#include <QFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <vector>

#include "database/DatabaseError.h"
#include "database/PictureRecords.h"
#include "database/UnitDM.h"
#include "database/YearTables.h"
#include "pictures/PictureBlob.h"
#include "pictures/PicturePreview.h"

namespace morvalen {

namespace {

// Few enough that a transaction is short and a stopped run loses little.
constexpr size_t kPreviewsPerTransaction = 16;

struct Pending {
    qint32 ID = 0;
    QFuture<StoredPreview> preview;
};

// On a worker thread; empty bytes when the blob holds no picture.
StoredPreview previewOf(const QByteArray& blob) {
    const std::optional<QImage> picture = PictureBlob::read(blob);
    return picture ? PicturePreview::make(*picture) : StoredPreview{};
}

// A record naming a table that is not there, or not a year, has no picture to preview.
QByteArray blobOf(TDM& dm, const PictureRecord& record) {
    try {
        return ReadPictureBlob(dm.ADOConnection1, record.tableName, record.ID);
    } catch (const DatabaseError&) {
        return {};
    }
}

// How many records are decoded at once: one for each core keeps them all busy.
size_t recordsInFlight() {
    return static_cast<size_t>(std::max(1, QThread::idealThreadCount()));
}

class PreviewWriter {
public:
    PreviewWriter(TDM& dm, const PreviewProgress& report, qint64 total)
        : dm_(dm), report_(report), total_(total) {}

    void take(Pending& pending) {
        const StoredPreview preview = pending.preview.result();
        if (preview.bytes.isEmpty())
            withoutPicture_ << pending.ID;
        else
            waiting_.push_back({pending.ID, preview});
        if (waiting_.size() >= kPreviewsPerTransaction)
            write();
        report_(++done_, total_);
    }

    // A record given a new picture and its preview by another program meanwhile keeps that preview.
    void write() {
        Transaction transaction(dm_.ADOConnection1);
        for (const auto& [ID, preview] : waiting_) {
            if (!ReadPreview(dm_.ADOConnection1, ID))
                StorePreview(dm_.ADOConnection1, ID, preview);
        }
        transaction.commit();
        waiting_.clear();
    }

    QList<qint32> withoutPicture() const { return withoutPicture_; }

private:
    TDM& dm_;
    const PreviewProgress& report_;
    qint64 total_;
    qint64 done_ = 0;
    std::vector<std::pair<qint32, StoredPreview>> waiting_;
    QList<qint32> withoutPicture_;
};

}  // namespace

QList<qint32> buildMissingPreviews(TDM& dm, const PreviewProgress& report) {
    const std::vector<PictureRecord> records = recordsWithoutPreview(dm.ADOConnection1);
    PreviewWriter writer(dm, report, static_cast<qint64>(records.size()));
    report(0, static_cast<qint64>(records.size()));
    std::deque<Pending> pending;
    for (const PictureRecord& record : records) {
        if (pending.size() >= recordsInFlight()) {
            writer.take(pending.front());
            pending.pop_front();
        }
        pending.push_back({record.ID, QtConcurrent::run(previewOf, blobOf(dm, record))});
    }
    for (Pending& left : pending)
        writer.take(left);
    writer.write();
    return writer.withoutPicture();
}

}  // namespace morvalen
