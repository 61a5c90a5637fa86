#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.h"
#include "core/advert.h"

namespace quilm::core {

using ProbeNonce = ByteArray<8>;
using ProbeTag = ByteArray<8>;

struct ProbeAnswer {
    std::uint16_t port = 0;
    bool hotspot = false;

    bool operator==(const ProbeAnswer&) const = default;
};

namespace lan {

// A datagram that only the paired phone can recognise and answer.
Bytes probe(const AdvertKey& key, const ProbeNonce& nonce);
std::optional<ProbeAnswer> parse_reply(ByteView reply, const AdvertKey& key, const ProbeNonce& nonce);

ProbeTag probe_tag(const AdvertKey& key, const ProbeNonce& nonce);
ProbeTag reply_tag(const AdvertKey& key, const ProbeNonce& nonce, std::uint16_t port, std::uint8_t flags);

}  // namespace lan
}  // namespace quilm::core
