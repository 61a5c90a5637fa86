/*
 * Plays the silent callers by reacting to the engine's orders and to ticks. `calls_` holds the
 * connection of each caller, with 0 for none, and decides who may call. New connections and
 * hang-ups are only queued with `post`, and the rig hands them to the engine as it settles.
 */
#include "engine/support/callers.h"

#include <algorithm>
#include <string>

#include "base/ipv4.h"

namespace quilm::test {

namespace lan_command = core::lan_command;
namespace lan_event = core::lan_event;

Callers::Callers(EngineRig& rig, std::size_t count, Manner manner)
    : rig_(rig), manner_(manner), calls_(count, 0) {
    // The rig keeps a bare pointer to this object, so the rig must outlive it and the destructor
    // has to detach.
    rig_.attach(*this);
    call_all();
    rig_.settle();
}

Callers::~Callers() {
    rig_.detach(*this);
}

void Callers::carry_out(const engine::Effect& effect) {
    if (const auto* dismissed = EngineRig::find<lan_command::Dismiss>(effect)) {
        // A dismissal may concern a connection that isn't one of these, such as the phone's, and
        // is then left alone.
        if (const auto caller = std::ranges::find(calls_, dismissed->connection); caller != calls_.end()) {
            ++dismissed_;
            *caller = 0;
            if (manner_.call_again && searching()) {
                call(caller - calls_.begin());
            }
        }
    } else if (EngineRig::find<lan_command::Find>(effect)) {
        call_all();
    } else if (rig_.lan_search() != EngineRig::LanSearch::PairedPhone) {
        // The search is over, and every connection on trial with it.
        std::ranges::fill(calls_, 0);
    }
}

// The odd ones come and go, one a tick; the others sit silent until they are let go.
void Callers::tick() {
    // Five callers give two restless ones, 1 and 3, taken in turn. A single caller gives none, and
    // the early return then also avoids a division by zero below.
    const std::size_t restless = calls_.size() / 2;
    if (!manner_.hang_up || restless == 0 || !searching()) {
        return;
    }
    const std::size_t caller = 2 * (next_to_hang_up_++ % restless) + 1;
    if (calls_[caller] != 0) {
        // Must come before `call`, which overwrites the old connection number.
        rig_.post(engine::input::Lan{lan_event::Closed{"closed by phone", calls_[caller]}});
        call(caller);
    }
}

void Callers::call(std::size_t caller) {
    calls_[caller] = rig_.next_connection();
    made_.push_back(calls_[caller]);
    // Addresses run from .100 to .249, so they are distinct for up to 150 callers.
    const Ipv4 address = Ipv4::from_octets(192, 168, 1, static_cast<std::uint8_t>(100 + caller % 150));
    rig_.post(engine::input::Lan{lan_event::Connected{.addr = address.to_string(),
                                                      .method = "callback",
                                                      .callback_port = 47823,
                                                      .connection = calls_[caller],
                                                      .on_trial = true}});
}

void Callers::call_all() {
    if (!searching()) {
        return;
    }
    for (std::size_t caller = 0; caller < calls_.size(); ++caller) {
        if (calls_[caller] == 0) {
            call(caller);
        }
    }
}

}  // namespace quilm::test
