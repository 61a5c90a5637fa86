#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/time.h"

namespace quilm::engine {

enum class CallPhase {
    Ringing,     // incoming, and not answered yet
    Dialing,     // placed from here, and not answered yet
    Connecting,  // answered here or taken up again, and no voice has come yet
    Active,
    Ended,
};

// A call that the phone holds and this computer follows.
struct Call {
    std::string id;
    std::string number;
    std::optional<std::string> name;
    bool outgoing = false;
    CallPhase state = CallPhase::Ringing;

    Millis started = 0;
    std::optional<Millis> answered_at;
    std::optional<Millis> connected_at;
    Millis ended_at = 0;

    bool far_ringing = false;
    bool answer_unknown = false;  // the phone cannot tell when the far end answers
    bool muted = false;
    bool ask = false;  // the phone wants to know whether the user heard the call
    std::optional<std::string> why;
    std::optional<std::string> err;
    std::optional<std::string> no_audio;

    // "answer" and "hangup" are repeated a few times, until the phone shows that it has followed.
    std::optional<Millis> answer_sent_at;
    std::optional<Millis> hangup_sent_at;
    bool answer_taken = false;
    std::uint8_t answer_repeats = 0;
    std::uint8_t hangup_repeats = 0;
    std::uint8_t ring_answers = 0;
};

// Holds the one call, live or just ended. `Calls` moves it; those that keep quiet during a call only look.
class CallSlot {
public:
    const std::optional<Call>& call() const { return call_; }
    bool live() const { return call_ && call_->state != CallPhase::Ended; }

    // The link is left to the phone for a moment after a call.
    Millis quiet_until() const { return call_ended_at_ ? *call_ended_at_ + kQuietAfterCall : 0; }

    // Both are null when there is no such call.
    Call* any_call() { return call_ ? &*call_ : nullptr; }
    Call* live_call() { return live() ? &*call_ : nullptr; }

    Call& begin(Call call) { return call_.emplace(std::move(call)); }

    void end(Millis now) {
        call_->state = CallPhase::Ended;
        call_->ended_at = now;
        call_ended_at_ = now;
    }

    void drop() { call_.reset(); }

private:
    static constexpr Millis kQuietAfterCall = 1500;

    std::optional<Call> call_;
    std::optional<Millis> call_ended_at_;
};

}  // namespace quilm::engine
