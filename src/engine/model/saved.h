#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "core/lan_peer.h"
#include "engine/model/stores.h"

namespace quilm::engine {

// The call in progress, kept so that it can be taken up, or hung up, after a restart or a lost link.
struct OpenCall {
    std::string id;
    std::string number;
    bool outgoing = false;
    std::uint64_t started = 0;
    std::optional<std::uint64_t> answered_at;
    bool bye = false;  // ended here, and the phone has not confirmed it yet

    bool operator==(const OpenCall&) const = default;
};

// Everything that the engine keeps across a restart.
struct Saved {
    std::string static_priv;                // this computer's long-term secret key, in base64
    std::optional<std::string> bridge_pub;  // the paired phone's public key, in base64
    Stores stores;
    std::optional<core::LanPeer> lan_last;  // where the phone last took a link
    std::optional<Json> lan_net;            // the phone's last report about its network
    std::optional<bool> ble;                // whether it was paired over Bluetooth
    std::optional<OpenCall> open_call;
    std::optional<std::int64_t> call_sim;  // the SIM slot chosen for calls

    std::string to_json() const;

    // One fault anywhere fails the whole read.
    static Result<Saved> from_json(std::string_view text);

    bool operator==(const Saved&) const = default;
};

// The contacts as the state keeps them, which is also the form of the "contacts" view.
std::string contacts_text(const ContactBook& contacts);

}  // namespace quilm::engine
