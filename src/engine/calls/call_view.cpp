/*
 * Lays out a call as the JSON object for the pages, with null for each optional value that is not
 * set.
 */
#include "engine/calls/call_view.h"

#include <array>

#include "base/json.h"

namespace quilm::engine {

Json call_view(const Call& call, bool away) {
    // Indexed by the value of CallPhase, so the words must keep that enum's order: Connecting is 2
    // and gives "connecting".
    constexpr std::array kPhaseWords{"ringing", "dialing", "connecting", "active", "ended"};
    return {
        {"id", call.id},
        {"number", call.number},
        {"name", json::or_null(call.name)},
        {"outgoing", call.outgoing},
        {"state", kPhaseWords[static_cast<std::size_t>(call.state)]},
        {"started", call.started},
        {"answered_at", json::or_null(call.answered_at)},
        {"far_ringing", call.far_ringing},
        {"muted", call.muted},
        {"ask", call.ask},
        {"why", json::or_null(call.why)},
        {"err", json::or_null(call.err)},
        {"no_audio", json::or_null(call.no_audio)},
        {"away", away},
    };
}

}  // namespace quilm::engine
