#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"

namespace quilm::core {

// One network that the phone is on.
struct LanNetItem {
    static std::optional<LanNetItem> parse(const Json& item);

    bool operator==(const LanNetItem&) const = default;

    std::string sub;  // in CIDR form
    std::optional<std::string> gw;
    bool hs = false;  // it is the phone's own hotspot
};

// The phone's report of its networks.
struct LanNet {
    // Never fails: what is missing or unusable stays empty.
    static LanNet parse(const Json& report);

    Json to_json() const;

    bool operator==(const LanNet&) const = default;

    std::vector<LanNetItem> nets;
    std::vector<std::string> ips;
    std::optional<std::string> hs_name;
    std::optional<std::string> ssid;
    std::uint16_t port = 0;  // 0 when unknown
    bool wifi = false;
    bool hs = false;
};

}  // namespace quilm::core
