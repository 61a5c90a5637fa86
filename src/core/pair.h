#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/json_fwd.h"
#include "core/crypto.h"
#include "core/secret.h"

namespace quilm::core {

// A phone's invite to pair.
struct BridgePair {
    P256Public phone_public{};
    Secret<16> secret;
    std::vector<std::string> addresses;  // private IPv4 addresses, each once
    std::optional<std::uint16_t> port;
};

namespace pair {

std::optional<BridgePair> parse_bridge_pair(std::string_view invite);

// The first invite among the QR codes of a PNG, JPEG or WebP picture.
std::optional<BridgePair> scan_pair_image(ByteView picture);

// The "pair" message, which shows the phone that this computer saw its invite.
Json pair_base(const P256Secret& own, const BridgePair& invite);
Json pair_message(const P256Secret& own, const BridgePair& invite, std::string_view kind, bool replace);
// On a network anyone can sit in the middle, so there the MAC covers `kind` and `replace` too.
Json lan_pair_message(const P256Secret& own, const BridgePair& invite, std::string_view kind, bool replace);

}  // namespace pair
}  // namespace quilm::core
