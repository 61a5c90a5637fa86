#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quilm::core {

struct Ipv4 {
    // Takes only four plain decimal numbers: no white space, and no leading zero that might mean octal.
    static std::optional<Ipv4> parse(std::string_view dotted);

    std::string to_string() const;

    auto operator<=>(const Ipv4&) const = default;

    std::uint32_t bits = 0;  // the first number is the highest byte
};

namespace lan {

bool is_private_v4(Ipv4 address);
bool is_private_v4_text(std::string_view address);

// These three know only networks with a prefix of 8 to 30 bits.
std::optional<std::string> cidr(Ipv4 address, unsigned prefix);
std::optional<Ipv4> broadcast_addr(Ipv4 address, unsigned prefix);
bool ip_in_cidr(Ipv4 address, std::string_view network);

}  // namespace lan
}  // namespace quilm::core
