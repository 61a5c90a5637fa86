#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stop_token>

namespace quilm::app {

// The switches of one transfer, shared by the runtime thread and the transfer's own. Setting one never waits.
class FtService {
public:
    // A stretch of work between two pauses.
    struct Run {
        std::stop_token cut;  // fires at the next pause or stop, and stays so when the pause is already over
        std::uint64_t resumes = 0;
    };

    void pause();
    void resume();
    void stop();

    // Pauses, and cuts the run's connections, as the phone refused a request with "paused". Its word that the
    // pause is over takes another road, and may have overtaken the refusal: then there is nothing to do.
    void pause_unless_resumed_during(const Run& run);

    // Waits while the transfer is paused. Nothing once it is stopped.
    std::optional<Run> wait_to_run();

    std::stop_token stop_token() const { return stop_.get_token(); }

private:
    std::stop_source stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::stop_source cut_;
    bool paused_ = false;
    std::uint64_t resumes_ = 0;
};

}  // namespace quilm::app
