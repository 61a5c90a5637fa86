#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

#include "core/lan_messages.h"
#include "net/tcp.h"

namespace quilm::lan {

// Where a phone listens unless it says otherwise.
inline constexpr std::uint16_t kPhonePort = 47821;

inline constexpr std::chrono::milliseconds kAnnouncedDialLimit{1200};

// The ways to come by a connection, as `Connected` names them.
namespace method {
inline constexpr std::string_view kLast = "last";
inline constexpr std::string_view kGateway = "gateway";
inline constexpr std::string_view kMdns = "mdns";
inline constexpr std::string_view kBroadcast = "broadcast";
inline constexpr std::string_view kQr = "qr";
inline constexpr std::string_view kCode = "code";
inline constexpr std::string_view kCallback = "callback";
}  // namespace method

// A place worth dialling, and how we know of it.
struct Place {
    core::LanPeer peer;
    std::string_view method;
    bool hotspot = false;

    bool operator==(const Place&) const = default;
};

// An open connection to what may be the phone.
struct Found {
    Found(net::TcpStream stream, Place place);

    net::TcpStream stream;
    Place place;
    std::string note;  // for the event log
};

// A `Note` is for a pass that reached nobody and cannot tell why.
using LanFindResult = std::variant<Found, core::lan_event::NotFound, core::lan_event::Note>;

// One try at reaching a phone: this computer's networks as they were at its start, and what it has seen.
class Pass {
public:
    explicit Pass(std::stop_token stop);

    const std::stop_token& stop() const { return stop_; }
    const core::NetFacts& facts() const { return facts_; }
    core::LanObservations& seen() { return seen_; }

    // Never dials an address that is not private, whoever names it.
    std::optional<Found> dial(const Place& place, std::chrono::milliseconds limit);

private:
    std::stop_token stop_;
    core::NetFacts facts_;
    core::LanObservations seen_;
};

// The word for a problem in the event log.
std::string_view reason_word(const core::LanProblem& problem);

}  // namespace quilm::lan
