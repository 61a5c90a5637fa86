/*
 * Sends the answer and hangup messages and decides when to send them again. For a live call the
 * times and counts lie in the Call itself; for a declined one they lie in a record here, which
 * outlasts the call. Nothing repeats by itself: the caller has to run the two repeat methods
 * regularly.
 */
#include "engine/calls/call_signals.h"

#include "base/json.h"
#include "engine/link/link.h"
#include "engine/phone_info.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kAnswerInterval = 2 * kSecond;
constexpr std::uint8_t kMostAnswerRepeats = 3;
constexpr std::uint8_t kMostRingAnswers = 2;

constexpr Millis kHangupInterval = 3 * kSecond;
constexpr std::uint8_t kMostHangups = 3;

// An answer that came after the hangup would pick up a call that the user has left.
bool stands_by_answer(const Call& call) {
    return call.answer_sent_at && !call.hangup_sent_at;
}

}  // namespace

CallSignals::CallSignals(Turn& turn, Link& link, const PhoneInfo& phone)
    : turn_(turn), link_(link), phone_(phone) {}

void CallSignals::answer(Call& call) {
    call.answer_sent_at = turn_.now();
    send_answer(call.id);
}

void CallSignals::hang_up(Call& call) {
    call.hangup_sent_at = turn_.now();
    // The first hangup counts as one of the three, so they go out at 0, 3 and 6 seconds at the
    // earliest. Answers count only the repeats, which makes four with the first.
    call.hangup_repeats = 1;
    send_hangup(call.id);
}

void CallSignals::send_answer(std::string_view id) {
    link_.send({{"t", "answer"}, {"id", id}, {"rk", 1}});
}

void CallSignals::send_hangup(std::string_view id) {
    link_.send({{"t", "hangup"}, {"id", id}});
}

void CallSignals::on_ring_again(Call& call) {
    // These answers have a limit of their own and leave answer_sent_at alone, so the timed repeats
    // are neither delayed nor used up.
    if (stands_by_answer(call) && call.ring_answers < kMostRingAnswers) {
        ++call.ring_answers;
        send_answer(call.id);
    }
}

void CallSignals::on_declined(const Call& call) {
    // Sends nothing itself. The count starts at 1, so at most two timed hangups follow. A newer
    // declined call takes the place of the earlier one.
    declined_ = Declined{.id = call.id, .sent_at = turn_.now()};
}

bool CallSignals::refuse_ring(std::string_view id) {
    if (!declined_ || declined_->id != id) {
        return false;
    }
    // Puts off the next timed hangup without counting, so a ring is still refused after the timed
    // ones have run out.
    declined_->sent_at = turn_.now();
    send_hangup(id);
    return true;
}

void CallSignals::on_phone_ended(std::string_view id) {
    if (declined_ && declined_->id == id) {
        declined_.reset();
    }
}

void CallSignals::repeat_declined() {
    if (declined_) {
        repeat_hangup(declined_->id, declined_->sent_at, declined_->repeats);
    }
}

void CallSignals::repeat(Call& live_call) {
    if (live_call.hangup_sent_at) {
        repeat_hangup(live_call.id, *live_call.hangup_sent_at, live_call.hangup_repeats);
    }
    repeat_answer(live_call);
}

void CallSignals::repeat_hangup(std::string_view id, Millis& sent_at, std::uint8_t& repeats) {
    if (repeats < kMostHangups && elapsed(sent_at, turn_.now()) >= kHangupInterval) {
        sent_at = turn_.now();
        ++repeats;
        send_hangup(id);
    }
}

void CallSignals::repeat_answer(Call& call) {
    const bool wanted = stands_by_answer(call) && !call.answer_taken && !phone_.switched_off("answer_again");
    if (wanted && call.answer_repeats < kMostAnswerRepeats &&
        elapsed(*call.answer_sent_at, turn_.now()) >= kAnswerInterval) {
        ++call.answer_repeats;
        // Sets answer_sent_at afresh, so the next interval runs from this repeat.
        answer(call);
    }
}

}  // namespace quilm::engine
