#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/ipv4.h"

namespace quilm::core::lan {

// White space round the address does not matter.
bool is_private_v4_text(std::string_view address);

// These three know only networks with a prefix of 8 to 30 bits.
std::optional<std::string> cidr(Ipv4 address, unsigned prefix);
std::optional<Ipv4> broadcast_addr(Ipv4 address, unsigned prefix);
bool ip_in_cidr(Ipv4 address, std::string_view network);

}  // namespace quilm::core::lan
