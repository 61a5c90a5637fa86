#pragma once

#include <atomic>
#include <list>
#include <string>
#include <thread>
#include <utility>

#include "base/result.h"
#include "os/thread.h"

namespace quilm::os {

// Owns threads that come and go. Those that have ended are joined in passing, so starting one never waits
// for another. Used from one thread at a time.
class ThreadGroup {
public:
    // As `start_thread`, except that `body` takes no stop token: whoever starts it must also make it end.
    template <class Body>
    Result<void> start(std::string name, Body body) {
        members_.remove_if([](const Member& member) { return member.ended.load(); });
        Member& member = members_.emplace_back();
        auto thread = start_thread(std::move(name), [&member, body = std::move(body)]() mutable {
            body();
            member.ended = true;
        });
        if (!thread) {
            members_.pop_back();
            return fail(thread.error());
        }
        member.thread = std::move(*thread);
        return {};
    }

    void join() { members_.clear(); }

private:
    struct Member {
        std::atomic<bool> ended = false;
        std::jthread thread;
    };

    std::list<Member> members_;
};

}  // namespace quilm::os
