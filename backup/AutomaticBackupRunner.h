#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "backup/AutomaticBackup.h"

class QThread;

namespace morvalen {

// Runs the daily backup while the program runs, on a thread of idle priority: once at start, and again
// when the clock passes into a new day. A failure is told once and not tried again in this run, so the
// next start tries again.
class AutomaticBackupRunner : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    AutomaticBackupRunner(AutomaticBackup& backup, Clock clock, QObject* parent = nullptr);
    // A backup under way stops at its next block and leaves the day to the next try.
    ~AutomaticBackupRunner() override;

    // The first try, and a look at the clock every minute from then on.
    void start();
    // Starts the day's backup unless one runs, this day was tried already, or one failed in this run.
    void check();
    bool running() const { return thread_ != nullptr; }

signals:
    void finished(DailyBackup result);
    void failed(const QString& reason);

private:
    void threadEnded();

    AutomaticBackup& backup_;
    Clock clock_;
    QTimer timer_;
    QDate triedDay_;
    bool failedOnce_ = false;
    QThread* thread_ = nullptr;
    DailyBackup result_ = DailyBackup::NotThisRun;
    QString error_;
};

}  // namespace morvalen
