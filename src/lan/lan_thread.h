#pragma once

#include <functional>
#include <memory>

#include "base/result.h"
#include "core/lan_messages.h"

namespace quilm::lan {

// All that the computer does on the local network: it searches for the phone, takes its callback and
// carries the one connection to it. What the frames say is no concern of this.
class LanThread {
public:
    // Called on this transport's threads, never after the destructor has returned; it must not block.
    // A connection's frames come after its `Connected` and before its `Closed`.
    using EventSink = std::function<void(core::LanEvent)>;

    static Result<std::unique_ptr<LanThread>> spawn(EventSink on_event);

    // Sends what was posted for sending, then breaks off every wait and joins every thread.
    ~LanThread();

    // Returns at once, on any thread.
    void post(core::LanCommand command);

private:
    struct State;

    LanThread();

    std::unique_ptr<State> state_;
};

}  // namespace quilm::lan
