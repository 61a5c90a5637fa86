/*
 * Runs the hello exchange that turns a link into a secure session. `greet` sends a hello with
 * fresh keys, `on_hello_ok` checks the answer against them, and `complete` installs the session
 * and introduces this computer. `lan_hello_pending_` marks a LAN greeting whose failure is still
 * to be counted; whichever method sees the failure first takes the flag, so it counts once.
 */
#include "engine/link/handshake.h"

#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "engine/config.h"
#include "engine/link/identity.h"
#include "engine/link/link.h"
#include "engine/link/link_events.h"
#include "engine/link/phone_search.h"
#include "engine/link/printable.h"
#include "engine/service_gate.h"
#include "engine/turn.h"

namespace quilm::engine {
namespace {

// The reason comes from the other side before anything is proven, so it is cut and made printable
// before it is logged.
constexpr std::size_t kMaxReasonChars = 20;
constexpr std::size_t kMaxNameChars = 60;
constexpr std::size_t kMaxModelChars = 40;

// What this computer can do, each ability with its level.
Json ready_message(const Link& link) {
    Json ready{{"t", "ready"}, {"fc", 1}, {"z", 1},   {"ha", 1}, {"ln", 1}, {"cw", 2}, {"aq", 1}, {"wv", 2},
               {"lgr", 1},     {"ft", 1}, {"ftn", 1}, {"mp", 1}, {"ce", 1}, {"so", 1}, {"cs", 1}, {"sh", 1}};
    if (link.on_lan()) {
        ready["lan"] = 1;
        // Port 0 means there is none to call back, and the key is left out.
        if (link.lan_route().callback_port != 0) {
            ready["cb"] = link.lan_route().callback_port;
        }
    }
    return ready;
}

Json device_message(const EngineConfig& config) {
    return {{"t", "device"},
            {"name", text::first_chars(config.name, kMaxNameChars)},
            {"model", text::first_chars(config.model, kMaxModelChars)},
            {"os", config.os},
            {"app", config.app},
            {"hw", config.model},
            {"kind", pairing_kind(config)}};
}

}  // namespace

Handshake::Handshake(Turn& turn, Link& link, const Identity& identity, PhoneSearch& search, ServiceGate& gate,
                     LinkEvents& events, const EngineConfig& config)
    : turn_(turn),
      link_(link),
      identity_(identity),
      search_(search),
      gate_(gate),
      events_(events),
      config_(config) {}

void Handshake::greet() {
    // Anyone on the network can call back, so a caller that fails says nothing of where the phone is.
    lan_hello_pending_ = link_.on_lan() && link_.lan_route().via != "callback";
    hello();
}

void Handshake::hello(bool new_deadline) {
    // This happens even when no new hello goes out below.
    link_.start_over(new_deadline);
    gate_.forget_answer();
    turn_.changed("link");
    // With keys made at 10000 ms, a call at 12000 ms sends nothing and keeps them, so the answer
    // to the first hello still fits. At 13000 ms a new hello goes out.
    if (keys_ && elapsed(last_hello_, turn_.now()) < kBetweenHellos) {
        return;
    }
    keys_ = core::HelloKeys::generate(turn_.random());
    last_hello_ = turn_.now();
    link_.send_plain(
        core::pair::hello_with_key_id(*keys_, identity_.secret(), identity_.phone_key().value_or(Bytes{})));
}

void Handshake::on_hello_ok(const Json& message) {
    // The keys serve for one answer, good or bad; a repeated "hello_ok" finds none and is ignored.
    const auto keys = std::exchange(keys_, std::nullopt);
    const auto phone_key = identity_.phone_key();
    if (!keys || !phone_key) {
        return;
    }
    auto session = core::pair::open_bridge_handshake(*keys, identity_.secret(), *phone_key, message);
    if (!session) {
        turn_.note("link: the bridge's confirmation did not verify, closing");
        // The pending flag stays set, so the end of a LAN link still counts as a failure.
        link_.close_link();
        return;
    }
    complete(std::move(*session));
}

// Reached from `on_hello_ok` and, for a proven candidate, straight from the connection without a
// greeting.
void Handshake::complete(core::SecureLink session) {
    gate_.forget_answer();
    // Must come before the sends below, which belong to the new session.
    link_.became_secure(std::move(session));
    if (link_.on_lan()) {
        lan_hello_pending_ = false;
        search_.reset_retries();
    }
    if (const auto& peer = link_.lan_route().peer) {
        search_.remember(*peer);
    }
    turn_.note("link: secure{}", link_.on_lan() ? " (lan)" : "");
    link_.send(ready_message(link_));
    events_.on_ready_sent();
    link_.send(device_message(config_));
    events_.on_link_secure();
    turn_.changed("link");
}

void Handshake::on_hello_err(const Json& message) {
    // A refusal arrives unsealed, so it may not end a link that is already secure.
    if (link_.secure()) {
        return;
    }
    const std::string reason = printable(json::text(message, "err"), kMaxReasonChars);
    turn_.note("link: the bridge refused our hello ({})", reason);
    if (std::exchange(lan_hello_pending_, false)) {
        search_.lan_retry(reason);
    }
    link_.close_link();
}

void Handshake::on_restart() {
    if (identity_.paired()) {
        turn_.note("link: the bridge restarted its link, starting again");
        // The same link goes on: whether it counts against the next search stays as it was, and one that was
        // never secure keeps its deadline, so that saying this buys no time.
        keys_.reset();
        // Dropping the keys lets this hello go out at once, whatever the time since the last. It
        // calls `hello` and not `greet`, which would set the pending flag anew.
        hello(link_.secure());
    }
}

void Handshake::on_link_failed() {
    if (std::exchange(lan_hello_pending_, false)) {
        search_.lan_retry();
    }
}

void Handshake::reset() {
    // `last_hello_` may stay: without keys it holds nothing back.
    keys_.reset();
    lan_hello_pending_ = false;
}

void Handshake::tick() {
    // Exactly 12000 ms is still in time. A secure link is in another phase and is left alone.
    if (link_.phase() == Phase::Connected && elapsed(link_.connected_since(), turn_.now()) > kTimeToSecure) {
        turn_.note("link: not secure after {} s, closing", kTimeToSecure / kSecond);
        link_.close_link();
        // Should the transport not report the end, it is asked again after as long, not at every tick.
        link_.start_over();
    }
}

}  // namespace quilm::engine
