#include "app/ft/ft_service.h"

namespace quilm::app {

void FtService::pause() {
    const std::lock_guard lock(mutex_);
    paused_ = true;
    cut_.request_stop();
}

void FtService::resume() {
    const std::lock_guard lock(mutex_);
    paused_ = false;
    ++resumes_;
    changed_.notify_all();
}

void FtService::stop() {
    const std::lock_guard lock(mutex_);
    cut_.request_stop();
    stop_.request_stop();
    changed_.notify_all();
}

void FtService::pause_unless_resumed_during(const Run& run) {
    const std::lock_guard lock(mutex_);
    if (resumes_ == run.resumes) {
        paused_ = true;
        cut_.request_stop();
    }
}

std::optional<FtService::Run> FtService::wait_to_run() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !paused_ || stop_.stop_requested(); });
    if (stop_.stop_requested()) {
        return std::nullopt;
    }
    cut_ = {};
    return Run{cut_.get_token(), resumes_};
}

}  // namespace quilm::app
