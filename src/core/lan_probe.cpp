/*
 * Builds the datagram that looks for the phone and checks what comes back. A probe and its reply
 * carry the same nonce and a short HMAC under one key, so parse_reply must get the very key and
 * nonce that went into probe. Nothing is remembered between the two calls.
 */
#include "core/lan_probe.h"

#include "core/labels.h"

namespace quilm::core::lan {
namespace {

constexpr ByteArray<5> kProbeHead{'Q', 'u', 'D', '1', 1};
constexpr ByteArray<5> kReplyHead{'Q', 'u', 'D', '1', 2};

constexpr std::size_t kPortOffset = sizeof(kReplyHead) + sizeof(ProbeNonce);
constexpr std::size_t kFlagsOffset = kPortOffset + sizeof(std::uint16_t);
constexpr std::size_t kReplySize = kFlagsOffset + 1 + sizeof(ProbeTag);
constexpr std::uint8_t kHotspotFlag = 1;

}  // namespace

Bytes probe(const AdvertKey& key, const ProbeNonce& nonce) {
    return concat({kProbeHead, nonce, probe_tag(key, nonce)});
}

std::optional<ProbeAnswer> parse_reply(ByteView reply, const AdvertKey& key, const ProbeNonce& nonce) {
    // The size check comes first because the reads below use fixed offsets: port at 13, flags at
    // 15, tag from 16 to 23.
    if (reply.size() != kReplySize || !crypto::ct_eq(reply.first(kPortOffset), concat({kReplyHead, nonce}))) {
        return std::nullopt;
    }
    const auto port = from_be<std::uint16_t>(reply.subspan(kPortOffset));
    const std::uint8_t flags = reply[kFlagsOffset];
    // The tag covers the port and the whole flags byte, so neither is handed out before it
    // matches.
    if (port == 0 || !crypto::ct_eq(reply.last(sizeof(ProbeTag)), reply_tag(key, nonce, port, flags))) {
        return std::nullopt;
    }
    return ProbeAnswer{.port = port, .hotspot = (flags & kHotspotFlag) != 0};
}

ProbeTag probe_tag(const AdvertKey& key, const ProbeNonce& nonce) {
    return crypto::short_hmac<sizeof(ProbeTag)>(key, {labels::kProbe, nonce});
}

ProbeTag reply_tag(const AdvertKey& key, const ProbeNonce& nonce, std::uint16_t port, std::uint8_t flags) {
    return crypto::short_hmac<sizeof(ProbeTag)>(key, {labels::kProbeReply, nonce, to_be(port), to_be(flags)});
}

}  // namespace quilm::core::lan
