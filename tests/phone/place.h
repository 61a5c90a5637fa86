#pragma once

#include <cstdint>
#include <vector>

#include "base/ipv4.h"

namespace quilm::phone {

// Where the phone says that it can be reached. Without addresses it is on no network.
struct Place {
    std::vector<Ipv4> addresses;
    std::uint16_t port = 47821;
    bool hotspot = false;
};

}  // namespace quilm::phone
