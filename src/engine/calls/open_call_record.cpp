/*
 * Works directly on the saved state's optional call, which is empty when there is nothing to
 * resume. Starting or forgetting a call is saved at once, while smaller changes only mark the
 * state dirty. After a new link a timer runs, and if it ends with no live call the record is
 * forgotten.
 */
#include "engine/calls/open_call_record.h"

#include "base/saturate.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr Millis kCheckWait = 20 * kSecond;

template <class To, class From>
std::optional<To> cast_time(std::optional<From> time) {
    return time ? std::optional(sat::cast<To>(*time)) : std::nullopt;
}

}  // namespace

OpenCallRecord::OpenCallRecord(Turn& turn, std::optional<OpenCall>& saved) : turn_(turn), saved_(saved) {}

bool OpenCallRecord::holds(std::string_view id) const {
    return saved_ && saved_->id == id;
}

void OpenCallRecord::keep_open_call(const Call& call) {
    saved_ = OpenCall{.id = call.id,
                      .number = call.number,
                      .outgoing = call.outgoing,
                      .started = sat::cast<std::uint64_t>(call.started),
                      .answered_at = cast_time<std::uint64_t>(call.answered_at)};
    stop_check();
    turn_.save();
}

void OpenCallRecord::forget_open_call() {
    stop_check();
    if (saved_) {
        saved_.reset();
        turn_.save();
    }
}

void OpenCallRecord::on_answered(const Call& call) {
    if (saved_) {
        saved_->answered_at = cast_time<std::uint64_t>(call.answered_at);
        turn_.mark_dirty();
    }
}

void OpenCallRecord::on_hung_up(const Call& call) {
    // A ringing call has no record, so nothing is marked for it.
    if (holds(call.id)) {
        saved_->bye = true;
        turn_.mark_dirty();
    }
}

void OpenCallRecord::on_ended() {
    if (saved_) {
        saved_.reset();
        turn_.mark_dirty();
    }
}

Call OpenCallRecord::rebuild() const {
    // Needs a saved call. Without an answer time the call resumes as Connecting, and the wait for
    // an outgoing answer starts anew from connected_at. An incoming call gets answer_sent_at,
    // since only answered ones are kept.
    return {.id = saved_->id,
            .number = saved_->number,
            .outgoing = saved_->outgoing,
            .state = saved_->answered_at ? CallPhase::Active : CallPhase::Connecting,
            .started = sat::cast<Millis>(saved_->started),
            .answered_at = cast_time<Millis>(saved_->answered_at),
            .connected_at = turn_.now(),
            .answer_sent_at = saved_->outgoing ? std::nullopt : std::optional(turn_.now()),
            .answer_taken = true};
}

void OpenCallRecord::start_check() {
    check_until_ = saved_ ? std::optional(turn_.now() + kCheckWait) : std::nullopt;
}

void OpenCallRecord::run_check(bool call_is_live) {
    if (!check_until_ || turn_.now() < *check_until_) {
        return;
    }
    // Stopped first, so that the check acts once. A live call keeps its record.
    stop_check();
    if (!call_is_live) {
        forget_open_call();
    }
}

}  // namespace quilm::engine
