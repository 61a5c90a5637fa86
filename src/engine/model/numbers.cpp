#include "engine/model/numbers.h"

#include <array>

#include "base/text.h"

namespace quilm::engine::model {
namespace {

constexpr std::size_t kMinHexId = 8;
constexpr std::size_t kMaxHexId = 64;

char32_t fold_digit(char32_t c) {
    constexpr std::array kZeros{U'\u0660', U'\u06F0', U'\uFF10'};  // Arabic-Indic, Persian, full-width
    for (const char32_t zero : kZeros) {
        if (c >= zero && c <= zero + 9) {
            return U'0' + (c - zero);
        }
    }
    return c;
}

std::string digits_and(std::string_view text, std::u32string_view signs) {
    std::string kept;
    while (!text.empty()) {
        const char32_t c = fold_digit(text::pop_char(text));
        if (text::is_ascii_digit(c) || signs.find(c) != std::u32string_view::npos) {
            kept.push_back(static_cast<char>(c));
        }
    }
    return kept;
}

bool begins_with_plus(std::string_view text) {
    return text::trim_start(text).starts_with('+');
}

bool drop_prefix(std::string_view& digits, std::string_view prefix) {
    const bool found = !prefix.empty() && digits.starts_with(prefix);
    if (found) {
        digits.remove_prefix(prefix.size());
    }
    return found;
}

}  // namespace

std::string fold_digits(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    while (!text.empty()) {
        text::push_char(folded, fold_digit(text::pop_char(text)));
    }
    return folded;
}

std::string only_digits(std::string_view text) {
    return digits_and(text, U"");
}

std::string dial_chars(std::string_view text) {
    return digits_and(text, U"*#");
}

std::string dial_string(std::string_view text) {
    return (begins_with_plus(text) ? "+" : "") + dial_chars(text);
}

std::string number_key(std::string_view text, std::string_view cc) {
    const std::string full = only_digits(text);
    if (full.empty()) {
        return std::string(text);
    }
    std::string_view digits = full;
    const bool international = drop_prefix(digits, "00") || begins_with_plus(text);
    if (international && !drop_prefix(digits, cc)) {
        return "+" + std::string(digits);
    }
    drop_prefix(digits, "0");  // the national trunk prefix
    return digits.empty() ? full : std::string(digits);
}

bool is_hex_id(std::string_view text) {
    return text.size() >= kMinHexId && text.size() <= kMaxHexId &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace quilm::engine::model
