#include "pictures/BackgroundBatch.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "database/DatabaseConnection.h"
#include "database/DatabaseError.h"
#include "pictures/PictureWorkers.h"

namespace morvalen {

namespace {

// Hands the filing's reports to the batch's signal and its stop flag to the filing. Filing on the
// window's thread, it runs the window's events before each file, so that its bar moves and its stop
// button can be pressed.
class Relay final : public BatchProgress {
public:
    Relay(BackgroundBatch& batch, std::atomic<bool>& stopRequested, bool onWindowThread)
        : batch_(batch), stopRequested_(stopRequested), onWindowThread_(onWindowThread) {}

    void filing(const QString& path, int number, int count) override {
        emit batch_.filing(path, number, count);
        if (onWindowThread_)
            QCoreApplication::processEvents();
    }
    bool stopRequested() override { return stopRequested_; }

private:
    BackgroundBatch& batch_;
    std::atomic<bool>& stopRequested_;
    const bool onWindowThread_;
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

BackgroundBatch::BackgroundBatch(QObject* parent) : QObject(parent) {
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { end(watcher_.result()); });
}

// The wait may run a filing not yet begun on this thread, and with it the step that reports to this
// object: whoever listens may be half destroyed by now.
BackgroundBatch::~BackgroundBatch() {
    blockSignals(true);
    stop();
    worker_.waitForFinished();
}

void BackgroundBatch::start(DatabaseConnection& connection, const BatchRequest& request) {
    if (running_)
        return;
    running_ = true;
    stopRequested_ = false;
    if (connection.HeldExclusively()) {
        // Begins once the caller is back in its event loop, as a filing on a worker would.
        QTimer::singleShot(0, this, [this, &connection, request] { fileOnThisThread(connection, request); });
        return;
    }
    worker_ = QtConcurrent::run(&pictureWorkers(), [this, archive = connection.archiveName(), request] {
        Relay relay(*this, stopRequested_, false);
        return fileOnOwnConnection(archive, request, relay);
    });
    watcher_.setFuture(worker_);
}

void BackgroundBatch::fileOnThisThread(DatabaseConnection& connection, const BatchRequest& request) {
    Relay relay(*this, stopRequested_, true);
    end(fileBatch(connection, request, relay));
}

void BackgroundBatch::end(const BatchOutcome& outcome) {
    running_ = false;
    emit finished(outcome);
}

void BackgroundBatch::stop() {
    stopRequested_ = true;
}

}  // namespace morvalen
