/*
 * Runs the daily backup on a worker thread and brings its outcome back to this object's own
 * thread. check() starts the worker, which leaves either result_ or error_ behind; threadEnded()
 * reads them only after the thread has finished, so neither needs a lock. A non-null thread_ marks
 * a run in progress.
 */
#include "backup/AutomaticBackupRunner.h"

#include <QThread>
#include <exception>

namespace morvalen {

namespace {

constexpr int kClockLookMs = 60 * 1000;

}  // namespace

AutomaticBackupRunner::AutomaticBackupRunner(AutomaticBackup& backup, Clock clock, QObject* parent)
    : QObject(parent), backup_(backup), clock_(std::move(clock)) {
    timer_.setInterval(kClockLookMs);
    connect(&timer_, &QTimer::timeout, this, &AutomaticBackupRunner::check);
}

AutomaticBackupRunner::~AutomaticBackupRunner() {
    if (!thread_)
        return;
    // Cancelling comes before the wait, which would otherwise last for the rest of the backup.
    backup_.cancel();
    thread_->wait();
    delete thread_;
}

void AutomaticBackupRunner::start() {
    timer_.start();
    check();
}

void AutomaticBackupRunner::check() {
    const QDateTime now = clock_();
    if (thread_ || failedOnce_ || triedDay_ == now.date())
        return;
    // Set before the outcome is known, so a NotThisRun result also uses up the day's try.
    triedDay_ = now.date();
    error_.clear();
    thread_ = QThread::create([this, now] {
        try {
            result_ = backup_.runIfDue(now);
        } catch (const std::exception& e) {
            error_ = QString::fromUtf8(e.what());
        }
    });
    connect(thread_, &QThread::finished, this, &AutomaticBackupRunner::threadEnded);
    thread_->start(QThread::IdlePriority);
}

void AutomaticBackupRunner::threadEnded() {
    thread_->deleteLater();
    thread_ = nullptr;
    if (error_.isEmpty()) {
        emit finished(result_);
        return;
    }
    failedOnce_ = true;
    emit failed(error_);
}

}  // namespace morvalen
