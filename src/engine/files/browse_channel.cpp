/*
 * Asks the phone for a browse session and turns its answer into an order to connect. ask() stores
 * a request number and the time; on_answer() or time_out() ends the wait, and close() or reset()
 * goes through shut() to stop the connection. Results reach the outside as effects on the turn and
 * messages through the shared talk object.
 */
#include "engine/files/browse_channel.h"

#include "engine/files/ft_talk.h"
#include "engine/turn.h"

namespace quilm::engine {

BrowseChannel::BrowseChannel(Turn& turn, FtTalk& talk) : turn_(turn), talk_(talk) {}

void BrowseChannel::ask() {
    state_ = State::Asking;
    request_ = talk_.next_request();
    asked_at_ = turn_.now();
    talk_.send({{"t", "ft_open"},
                {"want", "wifi"},
                {"kind", "get"},
                {"cnt", 0},
                {"size", 0},
                {"look", 1},
                {"rq", request_}});
}

Result<void> BrowseChannel::on_answer(const WhereAnswer& answer) {
    // The wait is over whatever the answer holds, so each failing return below leaves the channel
    // shut and free to ask again.
    state_ = State::None;
    if (answer.err) {
        turn_.note("browse: the phone said {}", *answer.err);
        return fail(*answer.err);
    }
    if (!answer.where) {
        turn_.note("browse: {}", answer.where.error());
        return fail("bad_answer");
    }
    const FileWhere& where = *answer.where;
    // A look at some photos is not worth leaving the user's own network for.
    if (where.join && where.path != "net") {
        talk_.refuse(answer.id, "stopped");
        return fail("hotspot_failed");
    }
    turn_.note("browse: open, path {} ({} address(es))", where.path, where.target.addresses.size());
    state_ = State::Open;
    session_ = answer.id;
    paused_ = where.paused;
    turn_.push_effect(effect::Transfer{BrowseOpen{where.target}});
    return {};
}

bool BrowseChannel::time_out() {
    // An answer may take exactly kWhereTimeout; the question is given up only after more than
    // that.
    if (!asking() || elapsed(asked_at_, turn_.now()) <= kWhereTimeout) {
        return false;
    }
    turn_.note("browse: no answer from the phone");
    state_ = State::None;
    talk_.give_up_question();
    return true;
}

void BrowseChannel::on_unavailable() {
    if (asking()) {
        state_ = State::None;
    }
    paused_ = false;
}

void BrowseChannel::close(Tell tell) {
    if (!open()) {
        return;
    }
    if (tell == Tell::Phone) {
        talk_.close_session(session_, true, 0, 0);
    }
    shut(false);
}

void BrowseChannel::reset() {
    shut(true);
}

// The stop order goes out even when nothing is open, so reset() can clear the cache at any time.
void BrowseChannel::shut(bool clear_cache) {
    state_ = State::None;
    paused_ = false;
    turn_.push_effect(effect::Transfer{BrowseStop{clear_cache}});
    turn_.changed("browse");
}

}  // namespace quilm::engine
