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

// Looks for the paired phone and takes its callback, unless the link is up. Whatever it reaches is a
// connection on trial, several side by side, and the search goes on until one of them proves to be the phone.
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

// To the link.
struct Send {
    std::string text;
};

// To a connection on trial: the hello, and nothing sealed.
struct SendTo {
    std::uint64_t connection = 0;
    std::string text;
};

// The connection on trial has answered the hello as only the phone can: it becomes the link, secure, and the
// search ends with every other connection on trial. Answered by a `Closed` when it is gone already.
struct Prove {
    std::uint64_t connection = 0;
};

// Lets a connection on trial go, without an event.
struct Dismiss {
    std::uint64_t connection = 0;
};

// A secure connection may carry larger frames, and may be silent for less long.
struct SetSecure {
    bool secure = false;
};

// Ends the link, with a `Closed`. No search starts until one is asked for.
struct Close {};

// Ends the search, the link and every connection on trial, without an event.
struct Stop {};

}  // namespace lan_command

using LanCommand =
    std::variant<lan_command::Find, lan_command::PairAt, lan_command::AskCode, lan_command::Send,
                 lan_command::SendTo, lan_command::Prove, lan_command::Dismiss, lan_command::SetSecure,
                 lan_command::Close, lan_command::Stop>;

namespace lan_event {

// Each connection has a number of its own, which its frames and its end carry.
struct Connected {
    std::string addr;
    std::string method;               // "last", "gateway", "mdns", "broadcast", "qr", "code" or "callback"
    std::uint16_t port = 0;           // the phone's; 0 for a callback
    std::uint16_t callback_port = 0;  // ours; 0 when we have none
    bool hotspot = false;
    std::uint64_t connection = 0;
    // Reached in the search for the paired phone, where anyone can answer: it is not the link until the
    // hello has proved it. Otherwise it is the link at once.
    bool on_trial = false;

    bool operator==(const Connected&) const = default;
};

struct Closed {
    std::string reason;
    std::uint64_t connection = 0;

    bool operator==(const Closed&) const = default;
};

struct Frame {
    Bytes bytes;
    std::uint64_t connection = 0;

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
