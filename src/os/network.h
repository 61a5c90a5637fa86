#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/ipv4.h"

namespace quilm::os {

struct InterfaceAddress {
    Ipv4 address;
    int prefix_length = 0;

    bool operator==(const InterfaceAddress&) const = default;
};

// The private IPv4 networks that this computer is on, in the system's order.
struct Networks {
    std::vector<InterfaceAddress> addresses;
    std::vector<Ipv4> gateways;
    std::optional<std::string> wifi_name;  // the network's own bytes, which need not be UTF-8
};

// Asks the system afresh. What it will not tell is left empty.
Networks current_networks(const std::stop_token& stop);

}  // namespace quilm::os
