#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <stop_token>

#include "base/ipv4.h"

namespace quilm::net {

struct Endpoint {
    Ipv4 address;            // to bind: 0.0.0.0 is every interface
    std::uint16_t port = 0;  // to bind: 0 is any free port

    auto operator<=>(const Endpoint&) const = default;
};

// How long an operation may go without progress before it fails with `TimedOut`, and what ends it at
// once with `Cancelled`.
struct Wait {
    std::chrono::milliseconds limit;
    std::stop_token stop = {};
};

inline constexpr std::chrono::milliseconds kNoLimit = std::chrono::milliseconds::max();
inline constexpr Ipv4 kLoopback = Ipv4::from_octets(127, 0, 0, 1);

}  // namespace quilm::net
