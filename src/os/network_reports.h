#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "os/network.h"

// Reads what Windows' own tools print about the network, in whatever language they print it.
namespace quilm::os {

// The addresses and gateways in the output of "ipconfig".
Networks parse_ipconfig(std::string_view report);

// The Wi-Fi name in the output of "netsh wlan show interfaces".
std::optional<std::string> parse_netsh(std::string_view report);

// Whether a Wi-Fi name that the system reports names a network: not a placeholder for none, at most 64
// bytes and without control characters. Every system's name goes through this.
bool is_wifi_name(std::string_view name);

// The prefix length of a network mask, dotted or as "0x" and hexadecimal digits.
std::optional<int> parse_mask(std::string_view mask);

}  // namespace quilm::os
