#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/ipv4.h"
#include "base/json_fwd.h"
#include "core/lan_net.h"

namespace quilm::core {

// What this computer knows of its own networks.
struct NetFacts {
    bool any_net() const { return !cidrs.empty() || !gateways.empty(); }

    bool operator==(const NetFacts&) const = default;

    std::vector<std::string> cidrs;
    std::vector<std::string> gateways;
    std::optional<std::string> ssid;
    std::vector<Ipv4> broadcasts;
};

// What one pass of a search saw.
struct LanObservations {
    bool probe_answered = false;
    bool mdns_seen = false;
    bool gateway_answered = false;
    bool connect_failed = false;
};

// Why the phone cannot be reached on the local network.
struct LanProblem {
    struct ComputerOffline {
        bool operator==(const ComputerOffline&) const = default;
    };
    struct FirewallBlocked {
        bool windows = false;
        bool operator==(const FirewallBlocked&) const = default;
    };
    struct ClientIsolation {
        bool operator==(const ClientIsolation&) const = default;
    };
    struct DifferentNetwork {
        std::optional<std::string> phone_ssid;
        std::optional<std::string> pc_ssid;
        std::optional<std::string> hs_name;
        bool operator==(const DifferentNetwork&) const = default;
    };
    struct PhoneWifiOff {
        std::optional<std::string> hs_name;
        bool operator==(const PhoneWifiOff&) const = default;
    };

    // The "kind" of the JSON form, such as "computer_offline".
    std::string_view kind_name() const;
    Json to_json() const;

    bool operator==(const LanProblem&) const = default;

    std::variant<ComputerOffline, FirewallBlocked, ClientIsolation, DifferentNetwork, PhoneWifiOff> kind;
};

namespace lan {

// For a phone of which only the addresses are known.
LanProblem diagnose(const NetFacts& facts, std::span<const std::string> phone_addresses,
                    const LanObservations& seen, bool windows);
// For a phone that may have reported its networks.
LanProblem diagnose_named(const NetFacts& facts, const std::optional<LanNet>& report,
                          const LanObservations& seen, bool windows);

// A Wi-Fi name without its case and band mark, so that the two bands of one router compare equal.
std::string normalise_ssid(std::string_view ssid);

}  // namespace lan
}  // namespace quilm::core
