/*
 * Finds the phone that shows a typed code and trades the code for an invite, which InvitePairing
 * then uses. start opens a trial and searches; on_link_up sends pc1, the phone's pc2 is answered
 * with the proof in pc3, and pc4 brings the invite. Refusals, silence, bad answers and dropped
 * links all lead to next_try, which searches again or fails once the limits are reached. The
 * message handlers and tick use the trial unchecked, so they may run only between start and the
 * trial's end by success, failure or cancel.
 */
#include "engine/link/code_pairing.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "core/crypto.h"
#include "engine/link/identity.h"
#include "engine/link/invite_pairing.h"
#include "engine/link/link.h"
#include "engine/link/phone_search.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

namespace crypto = core::crypto;

constexpr Millis kTimeAllowed = 25 * kSecond;
constexpr Millis kTimeForFoundPhone = 10 * kSecond;
constexpr Millis kTimeAtMost = 35 * kSecond;
constexpr Millis kShareWait = 4 * kSecond;
constexpr Millis kInviteWait = 6 * kSecond;
constexpr std::uint32_t kMaxWrongCodes = 2;

// What tells the user most comes first.
std::string_view failure_reason(const core::PairCodeBook::Tally& tally, bool phone_found) {
    if (tally.wrong_codes > 0) {
        return "wrong code";
    }
    if (tally.locked) {
        return "code locked";
    }
    if (tally.refused) {
        return "code closed";
    }
    if (tally.silent_twice) {
        return "no answer to the code";
    }
    // This gives the same words as a plain refusal, but only when no silence was counted twice.
    if (tally.refused_by_remembered) {
        return "code closed";
    }
    return phone_found ? "found, not linked" : "no phone for the code";
}

}  // namespace

CodePairing::CodePairing(Turn& turn, Link& link, const Identity& identity, PhoneSearch& search,
                         InvitePairing& invite)
    : turn_(turn), link_(link), identity_(identity), search_(search), invite_(invite) {}

void CodePairing::start(std::string code) {
    // emplace replaces any earlier trial, so the tally, the deadline and phone_found start afresh
    // with each typed code.
    trial_.emplace(Trial{.book = core::PairCodeBook(std::move(code)),
                         .typed_at = turn_.now(),
                         .deadline = turn_.now() + kTimeAllowed});
    start_search();
}

void CodePairing::start_search() {
    link_.set_searching(true);
    turn_.push_effect(effect::Ble{BleStop{}});
    // The book steers the search: some phones are left out, silent ones are passed on separately,
    // and the remembered phone is named as the last.
    turn_.push_effect(effect::Lan{core::lan_command::AskCode{.skip = trial_->book.phones_to_skip(),
                                                             .silent = trial_->book.phones_to_ask_last(),
                                                             .last = search_.remembered()}});
    turn_.changed("link");
}

void CodePairing::on_link_up(const core::LanPeer& phone) {
    trial_->phone_found = true;
    // Without a share there is nothing to ask this phone, so the search goes on. phone_found stays
    // set and still shapes the reason given on failure.
    const auto share = trial_->book.start(phone, turn_.random());
    if (!share) {
        next_try();
        return;
    }
    const Millis now = turn_.now();
    trial_->answer_by = now + kShareWait;
    // A found phone gets 10 s, but not past 35 s after typing, and the deadline never moves back.
    // Found 5 s after typing, it stays at 25 s; found at 20 s, it becomes 30 s; found again at 28
    // s, it becomes 35 s.
    trial_->deadline =
        std::max(trial_->deadline, std::min(now + kTimeForFoundPhone, trial_->typed_at + kTimeAtMost));
    turn_.note("pair code: asking a phone");
    link_.send_plain({{"t", "pc1"}, {"e", crypto::b64_encode(*share)}});
}

void CodePairing::on_link_closed() {
    // Only a link that was up counts as lost. next_try marks it down itself before it searches
    // again.
    if (link_.up()) {
        turn_.note("pair code: the link went, trying again");
        next_try();
    }
}

void CodePairing::on_message(const Json& message) {
    const std::string kind = json::text(message, "t");
    if (kind != "pc2" && kind != "pc4" && kind != "pc_err") {
        turn_.note("link: an answer to something else while a typed code is being asked, ignored");
    } else if (!trial_->book.has_attempt()) {
        // Once next_try has ended an attempt, answers to it may still arrive, and the book has
        // nothing to check them against.
        turn_.note("pair code: a late answer, ignored");
    } else if (kind == "pc2") {
        on_share(message);
    } else if (kind == "pc4") {
        on_invite(message);
    } else {
        on_refusal(message);
    }
}

void CodePairing::on_share(const Json& message) {
    // A missing or unreadable "e" becomes empty bytes and is left to the book to judge, like any
    // other wrong share.
    const auto proof = trial_->book.finish(crypto::b64_member(message, "e").value_or(Bytes{}));
    if (!proof) {
        turn_.note("pair code: refused (math): an answer that isn't one");
        give_up_phone();
        return;
    }
    // The wait starts anew for the second answer, now with 6 s instead of 4.
    trial_->answer_by = turn_.now() + kInviteWait;
    turn_.note("pair code: the phone answered, proof {} sent", trial_->book.tally().finished_attempts);
    link_.send_plain({{"t", "pc3"}, {"mac", crypto::b64_encode(*proof)}});
}

void CodePairing::on_invite(const Json& message) {
    const auto text = trial_->book.open_invite(crypto::b64_member(message, "d").value_or(Bytes{}));
    auto invite = text ? core::pair::parse_bridge_pair(*text) : std::nullopt;
    if (!invite) {
        turn_.note("pair code: refused (math): not from a phone with this code");
        give_up_phone();
        return;
    }
    // Should the link drop, the address that we know to work is dialled first.
    if (const auto& peer = link_.lan_route().peer) {
        std::erase(invite->addresses, peer->host);
        invite->addresses.insert(invite->addresses.begin(), peer->host);
        invite->port = peer->port;
    }
    turn_.note("pair code: right, {} s after it was typed", elapsed(trial_->typed_at, turn_.now()) / kSecond);
    // The invite gets at least 10 s from now: opened 20 s after typing with the deadline at 25 s,
    // it may take until 30 s. This reads the trial, so it must come before the reset.
    const Millis deadline = std::max(turn_.now() + kTimeForFoundPhone, trial_->deadline);
    trial_.reset();
    invite_.pair(std::move(*invite), deadline);
}

void CodePairing::on_refusal(const Json& message) {
    const std::string reason = json::text(message, "err");
    const auto remembered = search_.remembered();
    // Whether the refusal came from the remembered phone is settled here, while the route still
    // belongs to the phone that spoke.
    trial_->book.note_refusal(reason, remembered && remembered == link_.lan_route().peer);
    trial_->last_chance = trial_->book.next_try(turn_.now());
    // Only the three known reasons are logged word for word; other text from the phone stays out
    // of the log.
    const bool known = reason == "locked" || reason == "closed" || reason == "wrong";
    turn_.note("pair code: the phone said {}, looking for another", known ? reason : "something else");
    next_try();
}

void CodePairing::on_silence() {
    core::PairCodeBook& book = trial_->book;
    // Silence after the proof is not noted as silence in the book, since this phone did answer the
    // first question.
    if (book.proof_sent()) {
        turn_.note("pair code: no answer to the proof, trying again");
    } else {
        book.note_silence();
        const auto& tally = book.tally();
        // The search is cut short only if silence is the most that was learned. A wrong code, a
        // lock or a refusal leaves last_chance as it was.
        if (tally.silent_twice && tally.wrong_codes == 0 && !tally.locked && !tally.refused) {
            trial_->last_chance = book.next_try(turn_.now());
        }
        turn_.note("pair code: no answer (old app?), others first");
    }
    next_try();
}

void CodePairing::tick() {
    const Millis now = turn_.now();
    // last_chance counts only while no answer is awaited, so a phone that has been asked in time
    // keeps its full wait, within the deadline.
    const bool nobody_came = !trial_->answer_by && trial_->last_chance && now >= *trial_->last_chance;
    if (now > trial_->deadline || nobody_came) {
        fail();
    } else if (trial_->answer_by && now >= *trial_->answer_by) {
        on_silence();
    }
}

void CodePairing::give_up_phone() {
    trial_->book.drop_phone();
    next_try();
}

void CodePairing::cancel() {
    trial_.reset();
    turn_.push_effect(effect::Lan{core::lan_command::Stop{}});
    link_.went_down();
}

void CodePairing::next_try() {
    trial_->book.end_attempt();
    trial_->answer_by.reset();
    const auto& tally = trial_->book.tally();
    // Either limit ends the trial: two wrong codes, or as many finished attempts as the book
    // allows.
    if (tally.wrong_codes >= kMaxWrongCodes ||
        tally.finished_attempts >= core::PairCodeBook::kMaxFinishedAttempts) {
        fail();
        return;
    }
    // The new search drops the connection, and no event will say so.
    link_.went_down();
    start_search();
}

void CodePairing::fail() {
    // cancel destroys the trial and its book, so the reason is worked out first.
    const std::string reason(failure_reason(trial_->book.tally(), trial_->phone_found));
    cancel();
    turn_.note("pairing failed: {} (a typed code)", reason);
    invite_.show_error(reason);
    // After a failed code the search goes back to the phone already paired, if there is one.
    link_.set_searching(identity_.paired());
    search_.find_paired_phone();
}

}  // namespace quilm::engine
