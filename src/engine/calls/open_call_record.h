#pragma once

#include <optional>
#include <string_view>

#include "base/time.h"
#include "engine/calls/call.h"
#include "engine/model/saved.h"

namespace quilm::engine {

class Turn;

// Keeps the call in progress in the saved state, so that it outlives a lost link or a restart.
class OpenCallRecord {
public:
    OpenCallRecord(Turn& turn, std::optional<OpenCall>& saved);

    const std::optional<OpenCall>& get() const { return saved_; }
    bool holds(std::string_view id) const;

    // These two save at once.
    void keep_open_call(const Call& call);
    void forget_open_call();

    void on_answered(const Call& call);
    void on_hung_up(const Call& call);
    void on_ended();

    // The call as it goes on here, but for the other party's name.
    Call rebuild() const;

    // On a new link the phone has a while to show that it still has the call.
    void start_check();
    void stop_check() { check_until_.reset(); }
    void run_check(bool call_is_live);

private:
    Turn& turn_;
    std::optional<OpenCall>& saved_;
    std::optional<Millis> check_until_;
};

}  // namespace quilm::engine
