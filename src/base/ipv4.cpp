#include "base/ipv4.h"

#include <charconv>

namespace quilm {

std::optional<Ipv4> Ipv4::parse(std::string_view text) {
    Ipv4 address;
    for (int index = 0; index < 4; ++index) {
        if (index > 0) {
            if (!text.starts_with('.')) {
                return std::nullopt;
            }
            text.remove_prefix(1);
        }
        std::uint8_t octet = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), octet);
        const auto digits = static_cast<std::size_t>(end - text.data());
        if (error != std::errc{} || (digits > 1 && text.front() == '0')) {
            return std::nullopt;
        }
        address.bits = address.bits << 8 | octet;
        text.remove_prefix(digits);
    }
    return text.empty() ? std::optional(address) : std::nullopt;
}

std::string Ipv4::to_string() const {
    const auto octet = [this](int shift) { return std::to_string(bits >> shift & 0xFF); };
    return octet(24) + '.' + octet(16) + '.' + octet(8) + '.' + octet(0);
}

}  // namespace quilm
