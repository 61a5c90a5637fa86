#pragma once

#include <QObject>
#include <QThreadPool>

#include "shell/scheduler.h"

namespace quilm::desktop {

// Qt's event loop, with a pool of workers that come and go as they are needed.
class QtScheduler final : public shell::Scheduler {
public:
    explicit QtScheduler(int max_workers);
    ~QtScheduler() override;

    void post(Task task) override;
    void post_after(std::chrono::milliseconds delay, Task task) override;
    void in_background(Task task) override;
    std::stop_token stop_token() const override;

    // Waits for the tasks that are running. No other task runs after this.
    void stop();

private:
    Task unless_stopped(Task task) const;

    std::stop_source stop_;
    QObject ui_thread_;
    QThreadPool workers_;
};

}  // namespace quilm::desktop
