#pragma once

#include <functional>
#include <memory>

#include "base/result.h"

namespace quilm::os {

// While it lives, a request from outside to end the process (Ctrl+C, SIGTERM, the end of the session) calls
// the handler, on a thread of the watch, so that the program can save and quit. A second request ends the
// process at once.
class TerminationWatch {
public:
    static Result<TerminationWatch> start(std::function<void()> on_request);

    TerminationWatch(TerminationWatch&& other) noexcept;
    ~TerminationWatch();

private:
    struct State;

    explicit TerminationWatch(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace quilm::os
