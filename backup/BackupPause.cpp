/*
 * Counts the holders under a mutex, so that with overlapping holds the waiting backup goes on only
 * after the last one ends.
 */
#include "backup/BackupPause.h"

BackupPause::Hold::Hold(BackupPause& pause) : pause_(pause) {
    const std::lock_guard lock(pause_.mutex_);
    ++pause_.holders_;
}

BackupPause::Hold::~Hold() {
    {
        const std::lock_guard lock(pause_.mutex_);
        --pause_.holders_;
    }
    pause_.released_.notify_all();
}

void BackupPause::waitWhileHeld() {
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return holders_ == 0; });
}
