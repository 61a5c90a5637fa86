#pragma once

#include <cstdint>

namespace quilm::engine {

// What the runtime goes by when it decides whether, and how soon, to look for the phone over Bluetooth.
struct PairingFacts {
    bool invite_pending = false;
    bool invite_has_addresses = false;
    bool trying_code = false;
    bool paired = false;
    bool paired_over_ble = false;
    bool knows_lan_address = false;
    std::uint32_t failed_lan_links = 0;  // in a row, each closed before it was secure
};

}  // namespace quilm::engine
