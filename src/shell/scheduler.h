#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <utility>

namespace quilm::shell {

// The shell lives on the UI thread alone and never waits there: what blocks goes to a worker, and what
// other threads have to say is posted. So it needs no locks, and cannot deadlock with the runtime.
class Scheduler {
public:
    using Task = std::function<void()>;

    virtual ~Scheduler() = default;

    // Runs the task on the UI thread, in the order of posting. For any thread.
    virtual void post(Task task) = 0;
    virtual void post_after(std::chrono::milliseconds delay, Task task) = 0;

    // Runs the task on a worker. A stop is requested when the program ends.
    virtual void in_background(Task task) = 0;
    virtual std::stop_token stop_token() const = 0;

    // Runs `work` on a worker, and then hands its result to `use` on the UI thread.
    template <class Work, class Use>
    void fetch(Work work, Use use) {
        in_background([this, work = std::move(work), use = std::move(use)] {
            post([use, result = work()] { use(result); });
        });
    }
};

}  // namespace quilm::shell
