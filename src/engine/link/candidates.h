#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "base/time.h"
#include "core/frag_buffer.h"
#include "core/handshake.h"
#include "core/secure_link.h"
#include "engine/link/link.h"

namespace quilm::engine {

class Identity;
class PhoneSearch;
class Turn;

// A connection on trial that has answered the hello as only the paired phone can.
struct ProvenCandidate {
    LanRoute route;
    core::SecureLink session;
};

// The connections that the search for the paired phone has reached. Anyone on the network can be among them,
// so each is on trial until it answers the hello as only the phone can: until then it takes nothing from the
// link, from Bluetooth or from the search, and what it says or suffers is not the phone's.
class Candidates {
public:
    // The transport bounds their number too; this is in case it lets too many by.
    static constexpr std::size_t kMostOnTrial = 64;

    Candidates(Turn& turn, const Identity& identity, PhoneSearch& search);

    // Greets a connection that has just come up. `route` carries its number.
    void admit(std::string address, LanRoute route);

    bool holds(std::uint64_t connection) const;

    // The one that has proved itself, whereupon every other is forgotten.
    std::optional<ProvenCandidate> receive(std::uint64_t connection, ByteView bytes);

    void on_closed(std::uint64_t connection, std::string_view reason);

    // Lets go of those whose time is up, and greets again those that asked too soon.
    void tick();

    // The transport drops them all, and says nothing of it.
    void forget() { trials_.clear(); }

private:
    struct Trial {
        std::string address;
        LanRoute route;
        Millis since = 0;
        std::optional<core::HelloKeys> keys;
        Millis last_hello = 0;
        bool hello_owed = false;
        core::FragBuffer fragments;

        std::string name() const;
    };
    using Trials = std::vector<Trial>;

    Trials::iterator find(std::uint64_t connection);
    void hello(Trial& trial);
    std::optional<ProvenCandidate> on_hello_ok(Trials::iterator trial, const Json& message);
    void on_hello_err(Trials::iterator trial, const Json& message);
    void on_restart(Trial& trial);
    void dismiss(Trials::iterator trial);

    Turn& turn_;
    const Identity& identity_;
    PhoneSearch& search_;
    Trials trials_;
};

}  // namespace quilm::engine
