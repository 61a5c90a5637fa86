#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm {

// An IPv4 address; the first octet is the most significant byte of `bits`.
struct Ipv4 {
    std::uint32_t bits = 0;

    static constexpr Ipv4 from_octets(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        return {std::uint32_t{a} << 24 | std::uint32_t{b} << 16 | std::uint32_t{c} << 8 | d};
    }

    // Takes the strict dotted form only: no blanks, and no leading zero, which others would read as octal.
    static std::optional<Ipv4> parse(std::string_view text);

    std::string to_string() const;

    // In 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16.
    constexpr bool is_private() const {
        return bits >> 24 == 0x0A || bits >> 20 == 0xAC1 || bits >> 16 == 0xC0A8;
    }

    auto operator<=>(const Ipv4&) const = default;
};

}  // namespace quilm
