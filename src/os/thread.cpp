/*
 * Waits on a condition variable that nothing notifies, so only the duration or a stop request ends
 * the sleep.
 */
#include "os/thread.h"

#include <condition_variable>
#include <mutex>

namespace quilm::os {

bool sleep_for(std::chrono::milliseconds duration, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    return !woken.wait_for(lock, stop, duration, [&stop] { return stop.stop_requested(); });
}

}  // namespace quilm::os
