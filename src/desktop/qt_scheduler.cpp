/*
 * Runs tasks on Qt's event loop or on a pool of threads, each wrapped so that it looks at one
 * shared stop flag just before it runs.
 */
#include "desktop/qt_scheduler.h"

#include <utility>

#include <QTimer>

namespace quilm::desktop {

QtScheduler::QtScheduler(int max_workers) {
    workers_.setObjectName("quilm-worker");
    workers_.setMaxThreadCount(max_workers);
}

QtScheduler::~QtScheduler() {
    stop();
}

void QtScheduler::post(Task task) {
    // Queued even when the caller is on the UI thread, so a task never runs inside post itself.
    QMetaObject::invokeMethod(&ui_thread_, unless_stopped(std::move(task)), Qt::QueuedConnection);
}

void QtScheduler::post_after(std::chrono::milliseconds delay, Task task) {
    QTimer::singleShot(delay, &ui_thread_, unless_stopped(std::move(task)));
}

void QtScheduler::in_background(Task task) {
    workers_.start(unless_stopped(std::move(task)));
}

std::stop_token QtScheduler::stop_token() const {
    return stop_.get_token();
}

void QtScheduler::stop() {
    // The flag must go up before the wait: tasks still queued then finish as no-ops, and only
    // those already running take time.
    stop_.request_stop();
    workers_.waitForDone();
}

shell::Scheduler::Task QtScheduler::unless_stopped(Task task) const {
    return [stop = stop_token(), task = std::move(task)] {
        if (!stop.stop_requested()) {
            task();
        }
    };
}

}  // namespace quilm::desktop
