// Answers to a probe, and Bluetooth adverts: anyone may send them, and only the paired phone's may pass.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/bytes.h"
#include "core/advert.h"
#include "core/lan_probe.h"

using namespace quilm;

namespace {

constexpr core::AdvertKey kKey{7, 7, 7};
constexpr core::ProbeNonce kNonce{1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::size_t kPortOffset = 13;  // behind the head and the nonce
constexpr std::size_t kTagOffset = kPortOffset + 3;

std::uint16_t port_of(ByteView reply) {
    return from_be<std::uint16_t>(reply.subspan(kPortOffset));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView reply(data, size);
    if (core::lan::parse_reply(reply, kKey, kNonce)) {
        const auto tag = core::lan::reply_tag(kKey, kNonce, port_of(reply), reply[kTagOffset - 1]);
        if (size != kTagOffset + tag.size() || !std::ranges::equal(reply.subspan(kTagOffset), tag)) {
            std::abort();
        }
    }
    core::pair::check_adv(kKey, reply);

    // The same bytes with the true tag, so that what lies behind it is reached too.
    if (size >= kTagOffset) {
        Bytes signed_reply(reply.begin(), reply.begin() + kTagOffset);
        const std::uint16_t port = port_of(reply);
        const std::uint8_t flags = reply[kTagOffset - 1];
        append(signed_reply, core::lan::reply_tag(kKey, kNonce, port, flags));
        if (const auto answer = core::lan::parse_reply(signed_reply, kKey, kNonce);
            answer && (answer->port != port || port == 0 || answer->hotspot != ((flags & 1) != 0))) {
            std::abort();
        }
    }
    return 0;
}
