/*
 * Escapes text byte by byte and reads it back; decoding gathers all the bytes before it repairs
 * the UTF-8, as one character can span several escapes.
 */
#include "base/percent.h"

#include <fmt/core.h>

#include "base/bytes.h"
#include "base/text.h"

namespace quilm::percent {

std::string encode(std::string_view plain) {
    std::string encoded;
    for (const std::uint8_t byte : bytes_of(plain)) {
        if (text::is_ascii_alphanumeric(byte) || byte == '-' || byte == '.' || byte == '_') {
            encoded += static_cast<char>(byte);
        } else {
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return encoded;
}

std::string decode(std::string_view encoded) {
    constexpr std::size_t kEscapeSize = 3;
    std::string plain;
    while (!encoded.empty()) {
        const bool may_be_escape = encoded.front() == '%' && encoded.size() >= kEscapeSize;
        // "%41" becomes "A", while in "%4" or "%zz" the "%" alone is copied and reading goes on
        // right after it.
        if (const auto byte = may_be_escape ? from_hex(encoded.substr(1, 2)) : std::nullopt) {
            plain += text_of(*byte);
            encoded.remove_prefix(kEscapeSize);
        } else {
            plain += encoded.front();
            encoded.remove_prefix(1);
        }
    }
    return text::lossy(plain);
}

}  // namespace quilm::percent
