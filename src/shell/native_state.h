#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_fwd.h"
#include "shell/labels.h"

namespace quilm::shell {

struct CallState {
    std::string state;
    bool outgoing = false;
    bool muted = false;
    std::string name;  // the number, for a caller without a name
    std::optional<std::uint64_t> answered_at;

    bool operator==(const CallState&) const = default;
};

// What the tray and the toasts must know without asking the engine.
struct NativeState {
    std::optional<CallState> call;
    std::int64_t unread = 0;
    std::int64_t missed = 0;
    NativeLabels labels;
    bool dnd = false;
    std::optional<std::string> update;  // a newer version, when the last check found one

    bool call_rings() const { return call && call->state == "ringing" && !call->outgoing; }
};

namespace tray {

// Takes in what one event of the runtime tells. True when the tray must be redrawn.
bool apply_call_event(NativeState& state, const Json& event);

}  // namespace tray
}  // namespace quilm::shell
