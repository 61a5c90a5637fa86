#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace quilm {

// A queue between threads. Once closed it takes nothing more, but still gives out what it holds.
template <class T>
class Channel {
public:
    using Clock = std::chrono::steady_clock;

    // False when the channel is closed.
    bool send(T value) {
        const std::lock_guard lock(mutex_);
        if (closed_) {
            return false;
        }
        queue_.push_back(std::move(value));
        changed_.notify_one();
        return true;
    }

    // Nothing once the channel is closed and empty.
    std::optional<T> receive() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready(); });
        return pop();
    }

    std::optional<T> receive_until(Clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, deadline, [this] { return ready(); });
        return pop();
    }

    std::optional<T> receive_for(Clock::duration wait) { return receive_until(Clock::now() + wait); }

    std::optional<T> try_receive() {
        const std::lock_guard lock(mutex_);
        return pop();
    }

    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    // Closed and empty: nothing will ever be received again.
    bool drained() const {
        const std::lock_guard lock(mutex_);
        return closed_ && queue_.empty();
    }

    std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return queue_.size();
    }

private:
    bool ready() const { return closed_ || !queue_.empty(); }

    std::optional<T> pop() {
        if (queue_.empty()) {
            return std::nullopt;
        }
        std::optional<T> value(std::move(queue_.front()));
        queue_.pop_front();
        return value;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> queue_;
    bool closed_ = false;
};

}  // namespace quilm
