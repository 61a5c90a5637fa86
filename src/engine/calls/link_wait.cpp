/*
 * Times a call's wait in two stages that share one deadline: 30 s for the link to return, then 20
 * s for the phone to show the call. A sign of the call clears the wait. ran_out leaves the stage
 * as it is, so its caller must end the call or reset.
 */
#include "engine/calls/link_wait.h"

#include <algorithm>
#include <array>

#include "base/json.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kAwayWait = 30 * kSecond;
constexpr Millis kBackCheckWait = 20 * kSecond;

constexpr std::array<std::string_view, 6> kSignsOfACall{"ring",       "answered",       "connected",
                                                        "call_state", "answer_unknown", "audio_unavailable"};

bool offers_path_for_call(std::string_view kind, const Json& message) {
    return kind == "wv_where" && !json::is_one(message, "probe") && !message.contains("none");
}

}  // namespace

void LinkWait::call_wait_for_link() {
    if (away()) {
        return;
    }
    // A link that comes and goes without a sign of the call earns it no more time.
    if (stage_ != Stage::BackCheck) {
        // Lost at 0 s, the call has until 30 s. If the link is back at 10 s and lost again at 15
        // s, the deadline set at 10 s, again 30 s, stays.
        until_ = turn_.now() + kAwayWait;
    }
    stage_ = Stage::Away;
    turn_.note("call: the link went, waiting for it to come back");
    turn_.changed("call");
}

bool LinkWait::on_link_back() {
    if (!away()) {
        return false;
    }
    stage_ = Stage::BackCheck;
    until_ = turn_.now() + kBackCheckWait;
    turn_.note("call: the link is back in the call");
    turn_.changed("call");
    return true;
}

bool LinkWait::on_phone_message(std::string_view kind, const Json& message, std::string_view call_id) {
    if (stage_ != Stage::BackCheck) {
        return false;
    }
    // A message without an id counts as being about this call.
    const bool ours = json::find_text(message, "id").value_or(call_id) == call_id;
    if ((ours && std::ranges::count(kSignsOfACall, kind) > 0) || offers_path_for_call(kind, message)) {
        reset();
    }
    return !ours && kind == "ring";
}

bool LinkWait::ran_out() {
    if (stage_ == Stage::None || turn_.now() < until_) {
        return false;
    }
    turn_.note_str(away() ? "call: the link did not come back in time"
                          : "call: back on the link, but the phone shows no such call");
    return true;
}

}  // namespace quilm::engine
