#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "core/advert.h"
#include "core/lan_net.h"
#include "core/lan_peer.h"
#include "core/lan_problem.h"

// What the engine and the local-network transport say to each other.
namespace quilm::core {

namespace lan_command {

// Looks for the paired phone and takes its callback, unless a connection is up. A caller has the connection
// on trial: the search goes on until it is secure.
struct Find {
    AdvertKey key;
    std::optional<LanPeer> last;  // where it was last reached
    std::optional<LanNet> net;    // its last report
    // Only where no stranger can pass for the phone: its last place, and whoever answers the probe.
    bool wary = false;

    bool operator==(const Find&) const = default;
};

// Looks for the phone of a pairing invite. A connection that is up goes without an event.
struct PairAt {
    std::vector<std::string> hosts;
    std::uint16_t port = 0;
};

// Looks for any phone to ask about a typed code. A connection that is up goes without an event.
struct AskCode {
    std::vector<LanPeer> skip;    // never dialled
    std::vector<LanPeer> silent;  // dialled last
    std::optional<LanPeer> last;
};

struct Send {
    std::string text;
};

// A secure connection may carry larger frames, and may be silent for less long.
struct SetSecure {
    bool secure = false;
};

// Ends the connection, with a `Closed`. No search starts until one is asked for.
struct Close {};

// Ends the search and the connection, without an event.
struct Stop {};

}  // namespace lan_command

using LanCommand =
    std::variant<lan_command::Find, lan_command::PairAt, lan_command::AskCode, lan_command::Send,
                 lan_command::SetSecure, lan_command::Close, lan_command::Stop>;

namespace lan_event {

struct Connected {
    std::string addr;
    std::string method;               // "last", "gateway", "mdns", "broadcast", "qr", "code" or "callback"
    std::uint16_t port = 0;           // the phone's; 0 for a callback
    std::uint16_t callback_port = 0;  // ours; 0 when we have none
    bool hotspot = false;

    bool operator==(const Connected&) const = default;
};

struct Closed {
    std::string reason;

    bool operator==(const Closed&) const = default;
};

struct Frame {
    Bytes bytes;

    bool operator==(const Frame&) const = default;
};

// One pass of the search reached nobody; the search goes on.
struct NotFound {
    std::string text;
    LanProblem problem;

    bool operator==(const NotFound&) const = default;
};

// A line for the event log.
struct Note {
    std::string text;

    bool operator==(const Note&) const = default;
};

}  // namespace lan_event

using LanEvent = std::variant<lan_event::Connected, lan_event::Closed, lan_event::Frame, lan_event::NotFound,
                              lan_event::Note>;

}  // namespace quilm::core
