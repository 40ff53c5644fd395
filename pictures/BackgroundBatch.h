#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <atomic>

#include "pictures/PictureBatch.h"

namespace morvalen {

// Files a batch (see PictureBatch.h) on a worker thread with a connection of its own, so that the window
// that started it stays painted and can show a progress bar and a stop button meanwhile.
class BackgroundBatch : public QObject {
    Q_OBJECT

public:
    explicit BackgroundBatch(QObject* parent = nullptr);
    // Stops the filing and waits for the file under way, reporting nothing more.
    ~BackgroundBatch() override;
    BackgroundBatch(const BackgroundBatch&) = delete;
    BackgroundBatch& operator=(const BackgroundBatch&) = delete;

    // Starts filing on the archive (a connection's archiveName()); nothing while a filing runs.
    void start(const QString& archive, const BatchRequest& request);
    // Asks the filing to stop before its next file; what was filed stays.
    void stop();
    // From start() until finished() is sent.
    bool running() const { return running_; }

signals:
    // Sent from the worker thread before each file; connections to this object's thread are queued.
    void filing(const QString& path, int number, int count);
    // On this object's thread, once the filing has ended.
    void finished(const BatchOutcome& outcome);

private:
    bool running_ = false;
    std::atomic<bool> stopRequested_ = false;
    // Waited for apart from the step that reports to this object's thread, which a wait here would block.
    QFuture<BatchOutcome> worker_;
};

}  // namespace morvalen
