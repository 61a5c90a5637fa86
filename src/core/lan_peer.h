#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace quilm::core {

// Where a phone listens on the local network.
struct LanPeer {
    std::string host;
    std::uint16_t port = 0;

    auto operator<=>(const LanPeer&) const = default;
};

}  // namespace quilm::core
