#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>

#include "pictures/PictureBatch.h"

namespace morvalen {

class DatabaseConnection;

// Files a batch (see PictureBatch.h) on a worker thread with a connection of its own, so that the window
// that started it stays painted and can show a progress bar and a stop button meanwhile. An archive that
// the window's connection holds alone (a network folder) can take no other connection: there the batch
// files on that connection, on the window's thread, and lets the window's events run between files.
class BackgroundBatch : public QObject {
    Q_OBJECT

public:
    explicit BackgroundBatch(QObject* parent = nullptr);
    // Stops the filing and waits for the file under way, reporting nothing more.
    ~BackgroundBatch() override;
    BackgroundBatch(const BackgroundBatch&) = delete;
    BackgroundBatch& operator=(const BackgroundBatch&) = delete;

    // Starts filing on the connection's archive; nothing while a filing runs. The connection outlives
    // the filing.
    void start(DatabaseConnection& connection, const BatchRequest& request);
    // Asks the filing to stop before its next file; what was filed stays.
    void stop();
    // From start() until finished() is sent.
    bool running() const { return running_; }

signals:
    // Sent before each file, from the thread that files; connections to this object's thread are queued.
    void filing(const QString& path, int number, int count);
    // On this object's thread, once the filing has ended.
    void finished(const BatchOutcome& outcome);

private:
    void fileOnThisThread(DatabaseConnection& connection, const BatchRequest& request);
    void end(const BatchOutcome& outcome);

    bool running_ = false;
    std::atomic<bool> stopRequested_ = false;
    QFuture<BatchOutcome> worker_;
    // Reports the end on this object's thread; unlike a continuation, it needs this object to outlive no
    // step of the worker's.
    QFutureWatcher<BatchOutcome> watcher_;
};

}  // namespace morvalen
