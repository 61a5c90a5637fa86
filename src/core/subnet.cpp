/*
 * Does IPv4 network arithmetic with bit masks; network_mask decides which prefixes the other
 * functions accept.
 */
#include "core/subnet.h"

#include <fmt/format.h>

#include "base/text.h"

namespace quilm::core::lan {
namespace {

std::optional<std::uint32_t> network_mask(unsigned prefix) {
    constexpr unsigned kShortest = 8;
    constexpr unsigned kLongest = 30;
    if (prefix < kShortest || prefix > kLongest) {
        return std::nullopt;
    }
    // For prefix 24 the shift leaves 0x000000FF, and inverting it gives 0xFFFFFF00. The range
    // check also keeps the shift below 32, where it would be undefined.
    return ~(~std::uint32_t{0} >> prefix);
}

}  // namespace

bool is_private_v4_text(std::string_view address) {
    const auto parsed = Ipv4::parse(text::trim(address));
    return parsed && parsed->is_private();
}

std::optional<std::string> cidr(Ipv4 address, unsigned prefix) {
    const auto mask = network_mask(prefix);
    if (!mask) {
        return std::nullopt;
    }
    return fmt::format("{}/{}", Ipv4{address.bits & *mask}.to_string(), prefix);
}

std::optional<Ipv4> broadcast_addr(Ipv4 address, unsigned prefix) {
    const auto mask = network_mask(prefix);
    if (!mask) {
        return std::nullopt;
    }
    return Ipv4{address.bits | ~*mask};
}

bool ip_in_cidr(Ipv4 address, std::string_view network) {
    const auto pieces = text::split(network, '/');
    if (pieces.size() != 2) {
        return false;
    }
    const auto base = Ipv4::parse(pieces[0]);
    // A prefix that is not a number becomes 0, which network_mask refuses, so the answer is false.
    const auto mask = network_mask(text::parse_int<unsigned>(pieces[1]).value_or(0));
    return base && mask && ((address.bits ^ base->bits) & *mask) == 0;
}

}  // namespace quilm::core::lan
