/*
 * Converts bytes to and from Base64, in the URL-safe alphabet without padding and in the standard
 * one with it. Both directions gather bits in an accumulator and take out whole digits or bytes as
 * soon as there are enough. One decoder serves both alphabets through lookup tables built at
 * compile time.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "base/json.h"
#include "core/crypto.h"

namespace quilm::core::crypto {
namespace {

constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kDigitBits = 6;
constexpr std::uint32_t kDigitMask = 0x3F;
constexpr std::uint8_t kNoDigit = 0xFF;

using DigitValues = std::array<std::uint8_t, 256>;

// The two alphabets differ in their last two digits only.
constexpr DigitValues digit_values(std::string_view last_two) {
    const std::size_t shared = kDigits.size() - last_two.size();
    DigitValues values{};
    values.fill(kNoDigit);
    for (std::size_t i = 0; i < kDigits.size(); ++i) {
        const char digit = i < shared ? kDigits[i] : last_two[i - shared];
        values[static_cast<std::uint8_t>(digit)] = static_cast<std::uint8_t>(i);
    }
    return values;
}

constexpr DigitValues kUrlSafeValues = digit_values("-_");
constexpr DigitValues kStandardValues = digit_values("+/");

std::optional<Bytes> decode(std::string_view text, const DigitValues& values) {
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t pending = 0;
    int bits = 0;
    for (const std::uint8_t digit : bytes_of(text)) {
        if (values[digit] == kNoDigit) {
            return std::nullopt;
        }
        pending = pending << kDigitBits | values[digit];
        bits += kDigitBits;
        if (bits >= 8) {
            bits -= 8;
            // The cast keeps the low eight bits and drops those of bytes already written.
            out.push_back(static_cast<std::uint8_t>(pending >> bits));
        }
    }
    // A lone last digit leaves 6 bits, too few for a byte, and is refused. Two or three last
    // digits leave 4 or 2 bits, which must be zero: `QQ` gives 65 and leaves 0000, while `QR`
    // leaves 0001 and is refused, so no two texts decode to the same bytes.
    const bool canonical = bits < kDigitBits && (pending & ((1U << bits) - 1)) == 0;
    if (!canonical) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::string b64_encode(ByteView bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t pending = 0;
    int bits = 0;
    for (const std::uint8_t byte : bytes) {
        pending = pending << 8 | byte;
        for (bits += 8; bits >= kDigitBits;) {
            bits -= kDigitBits;
            out += kDigits[pending >> bits & kDigitMask];
        }
    }
    if (bits > 0) {
        // Zero bits fill up the last digit: the byte 65 leaves 01, which becomes 010000, or `Q`.
        out += kDigits[pending << (kDigitBits - bits) & kDigitMask];
    }
    return out;
}

std::optional<Bytes> b64_decode(std::string_view text) {
    return text.empty() ? std::nullopt : decode(text, kUrlSafeValues);
}

std::string b64_encode_standard(ByteView bytes) {
    std::string text = b64_encode(bytes);
    std::ranges::replace(text, '-', '+');
    std::ranges::replace(text, '_', '/');
    // Rounds up to whole groups of four: 2 digits give (2 + 3) / 4 * 4 = 4, hence two `=`.
    text.resize((text.size() + 3) / 4 * 4, '=');
    return text;
}

std::optional<Bytes> b64_decode_standard(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // Strips two `=` at most; any other has no value in the table and makes `decode` fail. Empty
    // text gives empty bytes here, unlike in `b64_decode`.
    text.remove_suffix(text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0);
    return decode(text, kStandardValues);
}

std::optional<Bytes> b64_member(const Json& message, std::string_view key) {
    // A member that is not found reads as empty text, which `b64_decode` refuses.
    return b64_decode(json::find_text(message, key).value_or(""));
}

}  // namespace quilm::core::crypto
