#include "base/bytes.h"

#include <charconv>

namespace quilm {

Bytes concat(std::initializer_list<ByteView> pieces) {
    Bytes joined;
    for (const ByteView piece : pieces) {
        append(joined, piece);
    }
    return joined;
}

std::string to_hex(ByteView bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

std::optional<Bytes> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    Bytes bytes(hex.size() / 2);
    const char* pair = hex.data();
    for (std::uint8_t& byte : bytes) {
        if (std::from_chars(pair, pair + 2, byte, 16).ptr != pair + 2) {
            return std::nullopt;
        }
        pair += 2;
    }
    return bytes;
}

}  // namespace quilm
