#pragma once

#include <condition_variable>
#include <mutex>

// Lets a background backup give way while a picture is stored: storing holds the pause, and the backup
// waits at its next block until nothing holds it.
class BackupPause {
public:
    // Held while a picture is stored.
    class Hold {
    public:
        explicit Hold(BackupPause& pause);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        BackupPause& pause_;
    };

    // Returns once nothing holds the pause.
    void waitWhileHeld();

private:
    std::mutex mutex_;
    std::condition_variable released_;
    int holders_ = 0;
};
