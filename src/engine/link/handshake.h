#pragma once

#include <optional>

#include "base/json_fwd.h"
#include "base/time.h"
#include "core/handshake.h"

namespace quilm::engine {

class Identity;
class Link;
class LinkEvents;
class PhoneSearch;
class ServiceGate;
class Turn;
struct EngineConfig;

// Makes a link to the paired phone secure, and introduces this computer on it.
class Handshake {
public:
    static constexpr Millis kBetweenHellos = 3 * kSecond;
    // A real phone can be slow to answer: a busy one has been seen to take several seconds.
    static constexpr Millis kTimeToSecure = 12 * kSecond;

    Handshake(Turn& turn, Link& link, const Identity& identity, PhoneSearch& search, ServiceGate& gate,
              LinkEvents& events, const EngineConfig& config);

    // Greets the phone on a link that has just come up, or after pairing.
    void greet();

    void on_hello_ok(const Json& message);
    // The link that is up has answered a hello as only the paired phone can.
    void complete(core::SecureLink session);
    void on_hello_err(const Json& message);
    void on_restart();

    // The link is ending: a LAN link that we were still greeting counts against the next search.
    void on_link_failed();

    void reset();

    // Closes a link that takes too long to become secure.
    void tick();

private:
    // Begins a session on the link that is up, in place of any before it.
    void hello(bool new_deadline = true);

    Turn& turn_;
    Link& link_;
    const Identity& identity_;
    PhoneSearch& search_;
    ServiceGate& gate_;
    LinkEvents& events_;
    const EngineConfig& config_;
    std::optional<core::HelloKeys> keys_;
    Millis last_hello_ = 0;
    bool lan_hello_pending_ = false;
};

}  // namespace quilm::engine
