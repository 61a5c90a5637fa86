/*
 * Greets each new connection with a hello and keeps it on trial until it confirms, is refused,
 * closes, overflows its fragments or runs out of time. Control enters through admit, receive,
 * on_closed and tick, which all work on one list of trials and answer by pushing LAN commands onto
 * the turn. The first valid confirmation ends the whole round: its route and session go to the
 * caller and the list is cleared. Iterators into the list do not survive a dismiss or a forget.
 */
#include "engine/link/candidates.h"

#include <algorithm>
#include <utility>

#include "base/json.h"
#include "core/wire.h"
#include "engine/link/handshake.h"
#include "engine/link/identity.h"
#include "engine/link/phone_search.h"
#include "engine/link/printable.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

constexpr std::size_t kMaxReasonChars = 20;

void push(Turn& turn, core::LanCommand command) {
    turn.push_effect(effect::Lan{std::move(command)});
}

}  // namespace

std::string Candidates::Trial::name() const {
    return fmt::format("{} ({})", address, route.via);
}

Candidates::Candidates(Turn& turn, const Identity& identity, PhoneSearch& search)
    : turn_(turn), identity_(identity), search_(search) {}

void Candidates::admit(std::string address, LanRoute route) {
    if (trials_.size() >= kMostOnTrial) {
        // Trials are appended, so the front one is the oldest: with 64 held, the next to arrive
        // pushes out the first.
        turn_.note_unproven("link: too many connections on trial, letting {} go", trials_.front().name());
        dismiss(trials_.begin());
    }
    trials_.push_back({.address = std::move(address), .route = std::move(route), .since = turn_.now()});
    hello(trials_.back());
}

bool Candidates::holds(std::uint64_t connection) const {
    return std::ranges::any_of(
        trials_, [connection](const Trial& trial) { return trial.route.connection == connection; });
}

std::optional<ProvenCandidate> Candidates::receive(std::uint64_t connection, ByteView bytes) {
    const auto trial = find(connection);
    if (trial == trials_.end()) {
        return std::nullopt;
    }
    auto value = core::wire::read_message(text_of(bytes));
    if (!value) {
        // Malformed input is dropped silently and other unreadable input with a note. Either way
        // the trial goes on, and its deadline is unchanged.
        if (value.error() != core::wire::Unread::Malformed) {
            turn_.note_unproven("link: a message from {} was dropped ({})", trial->name(),
                                core::wire::unread_text(value.error()));
        }
        return std::nullopt;
    }
    auto [message, overflow] = trial->fragments.push_limited(std::move(*value));
    if (overflow) {
        turn_.note_unproven("link: too many unfinished messages from {}, letting it go", trial->name());
        dismiss(trial);
        return std::nullopt;
    }
    // Until a whole message has been put together, kind is empty and none of the branches below is
    // taken.
    const std::string_view kind = message ? json::find_text(*message, "t").value_or("") : "";
    if (kind == "hello_ok") {
        return on_hello_ok(trial, *message);
    }
    if (kind == "hello_err") {
        on_hello_err(trial, *message);
    } else if (kind == "restart") {
        on_restart(*trial);
    }
    return std::nullopt;
}

void Candidates::on_closed(std::uint64_t connection, std::string_view reason) {
    if (const auto trial = find(connection); trial != trials_.end()) {
        turn_.note_unproven("link: {} went before it was secure ({})", trial->name(), reason);
        // No Dismiss is pushed here, because the connection is already gone.
        trials_.erase(trial);
    }
}

void Candidates::tick() {
    // Erasing yields the next trial, so only the path that keeps a trial steps the iterator
    // forward.
    for (auto trial = trials_.begin(); trial != trials_.end();) {
        if (elapsed(trial->since, turn_.now()) > Handshake::kTimeToSecure) {
            turn_.note_unproven("link: {} not secure after {} s, letting it go", trial->name(),
                                Handshake::kTimeToSecure / kSecond);
            push(turn_, core::lan_command::Dismiss{trial->route.connection});
            trial = trials_.erase(trial);
            continue;
        }
        // hello checks the interval itself, so a call that is still too early just leaves the
        // greeting owed until a later tick.
        if (trial->hello_owed) {
            hello(*trial);
        }
        ++trial;
    }
}

Candidates::Trials::iterator Candidates::find(std::uint64_t connection) {
    return std::ranges::find_if(
        trials_, [connection](const Trial& trial) { return trial.route.connection == connection; });
}

// Each hello costs a new key, and a caller could ask for one at every frame.
void Candidates::hello(Trial& trial) {
    const Millis now = turn_.now();
    // A trial without keys is greeted at once. One whose last hello was less than kBetweenHellos
    // ago is only marked, and tick makes up for it.
    trial.hello_owed = trial.keys && elapsed(trial.last_hello, now) < Handshake::kBetweenHellos;
    if (trial.hello_owed) {
        return;
    }
    trial.keys = core::HelloKeys::generate(turn_.random());
    trial.last_hello = now;
    const Json hello = core::pair::hello_with_key_id(*trial.keys, identity_.secret(),
                                                     identity_.phone_key().value_or(Bytes{}));
    push(turn_, core::lan_command::SendTo{trial.route.connection, json::dump(hello)});
}

std::optional<ProvenCandidate> Candidates::on_hello_ok(Trials::iterator trial, const Json& message) {
    // The keys are taken out whatever follows, so one hello can be answered only once. With no
    // hello outstanding or no phone key stored, the answer is ignored and the trial stays.
    const auto keys = std::exchange(trial->keys, std::nullopt);
    const auto phone_key = identity_.phone_key();
    if (!keys || !phone_key) {
        return std::nullopt;
    }
    auto session = core::pair::open_bridge_handshake(*keys, identity_.secret(), *phone_key, message);
    if (!session) {
        turn_.note_unproven("link: the confirmation of {} did not verify, letting it go", trial->name());
        dismiss(trial);
        return std::nullopt;
    }
    // Route and session are moved out first, because forget destroys every trial, including the
    // one that trial points to.
    ProvenCandidate proven{.route = std::move(trial->route), .session = std::move(*session)};
    push(turn_, core::lan_command::Prove{proven.route.connection});
    forget();
    return proven;
}

// Only at the place where the phone last had a secure link is a refusal taken for the phone's: anyone else
// could say it to keep the phone away.
void Candidates::on_hello_err(Trials::iterator trial, const Json& message) {
    const std::string reason = printable(json::text(message, "err"), kMaxReasonChars);
    // Two empty values would compare equal, so a route without a peer has to be ruled out before
    // the comparison with the remembered one.
    const bool phones_place = trial->route.peer && trial->route.peer == search_.remembered();
    if (phones_place) {
        turn_.note_unproven("link: the bridge refused our hello ({})", reason);
    } else {
        turn_.note_unproven("link: {} refused our hello ({}), letting it go", trial->name(), reason);
    }
    // This invalidates trial, so the reason and the verdict on its place are worked out
    // beforehand.
    dismiss(trial);
    if (phones_place) {
        search_.lan_retry(reason);
        search_.find_on_lan();
    }
}

// The deadline stays, so that saying this buys no time.
void Candidates::on_restart(Trial& trial) {
    turn_.note_unproven("link: {} restarted its link, starting again", trial.name());
    // Fragments from before the restart must not be joined with those that come after it.
    trial.fragments = {};
    hello(trial);
}

void Candidates::dismiss(Trials::iterator trial) {
    push(turn_, core::lan_command::Dismiss{trial->route.connection});
    trials_.erase(trial);
}

}  // namespace quilm::engine
