#include "base/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/bytes.h"

// The part of text.h that needs ICU's tables. The system layer does without it, and so builds without ICU.
namespace quilm::text {
namespace {

bool is_ascii(std::string_view text) {
    return std::ranges::all_of(bytes_of(text), [](std::uint8_t byte) { return U8_IS_SINGLE(byte); });
}

}  // namespace

bool is_letter(char32_t c) {
    return u_isUAlphabetic(static_cast<UChar32>(c));
}

bool is_number(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

bool is_alphanumeric(char32_t c) {
    return is_letter(c) || is_number(c);
}

bool has_letter(std::string_view text) {
    while (!text.empty()) {
        if (is_letter(pop_char(text))) {
            return true;
        }
    }
    return false;
}

bool is_phone_number(std::string_view text) {
    constexpr std::array kZeros{U'0', U'\u0660', U'\u06F0'};  // ASCII, Arabic-Indic, Persian
    const auto is_digit = [&](char32_t c) {
        return std::ranges::any_of(kZeros, [c](char32_t zero) { return c >= zero && c <= zero + 9; });
    };
    bool digits = false;
    while (!text.empty()) {
        const char32_t c = pop_char(text);
        if (is_letter(c)) {
            return false;
        }
        digits = digits || is_digit(c);
    }
    return digits;
}

std::string lower(std::string_view text) {
    if (is_ascii(text)) {
        return ascii_lower(text);
    }
    std::string lowered;
    icu::StringByteSink<std::string> sink(&lowered);
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: the result must not depend on the user's language.
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text), sink, nullptr, status);
    return U_SUCCESS(status) ? lowered : std::string(text);
}

}  // namespace quilm::text
