/*
 * Counts the live Hold objects under a mutex, so that giveWay() can sleep until none is left or
 * its time is up.
 */
#include "database/StoringPictures.h"

#include <condition_variable>
#include <mutex>

namespace morvalen {

namespace {

std::mutex mutex;
std::condition_variable released;
int stores = 0;

}  // namespace

StoringPictures::Hold::Hold() {
    const std::lock_guard lock(mutex);
    ++stores;
}

StoringPictures::Hold::~Hold() {
    {
        const std::lock_guard lock(mutex);
        --stores;
    }
    released.notify_all();
}

void StoringPictures::giveWay(std::chrono::milliseconds most) {
    std::unique_lock lock(mutex);
    // Returns at once when the count is already zero.
    released.wait_for(lock, most, [] { return stores == 0; });
}

}  // namespace morvalen
