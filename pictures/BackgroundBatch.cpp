#include "pictures/BackgroundBatch.h"

#include <QtConcurrent/QtConcurrentRun>

#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "pictures/PictureWorkers.h"

namespace morvalen {

namespace {

// Hands the filing's reports to the batch's signal and its stop flag to the filing.
class Relay final : public BatchProgress {
public:
    Relay(BackgroundBatch& batch, std::atomic<bool>& stopRequested)
        : batch_(batch), stopRequested_(stopRequested) {}

    void filing(const QString& path, int number, int count) override {
        emit batch_.filing(path, number, count);
    }
    bool stopRequested() override { return stopRequested_; }

private:
    BackgroundBatch& batch_;
    std::atomic<bool>& stopRequested_;
};

// An archive that cannot be opened again files nothing: every file is listed as not filed.
BatchOutcome fileOnOwnConnection(const QString& archive, const BatchRequest& request,
                                 BatchProgress& progress) {
    DatabaseConnection connection;
    try {
        connection.OpenSibling(archive);
    } catch (const DatabaseError&) {
        BatchOutcome outcome;
        for (const QString& path : request.files)
            outcome.skipped << SkippedFile{path, SkipReason::NotFiled};
        return outcome;
    }
    return fileBatch(connection, request, progress);
}

}  // namespace

BackgroundBatch::BackgroundBatch(QObject* parent) : QObject(parent) {}

// The wait may run a filing not yet begun on this thread, and with it the step that reports to this
// object: whoever listens may be half destroyed by now.
BackgroundBatch::~BackgroundBatch() {
    blockSignals(true);
    stop();
    worker_.waitForFinished();
}

void BackgroundBatch::start(const QString& archive, const BatchRequest& request) {
    if (running_)
        return;
    running_ = true;
    stopRequested_ = false;
    worker_ = QtConcurrent::run(&pictureWorkers(), [this, archive, request] {
        Relay relay(*this, stopRequested_);
        return fileOnOwnConnection(archive, request, relay);
    });
    worker_.then(this, [this](const BatchOutcome& outcome) {
        running_ = false;
        emit finished(outcome);
    });
}

void BackgroundBatch::stop() {
    stopRequested_ = true;
}

}  // namespace morvalen
