#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 text. A "character" is one code point; bytes that are not UTF-8 read as U+FFFD.
namespace quilm::text {

bool is_utf8(std::string_view bytes);
std::string lossy(std::string_view bytes);

// Takes the first character off `rest`, which must not be empty.
char32_t pop_char(std::string_view& rest);
void push_char(std::string& out, char32_t c);
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view chars);

std::size_t char_count(std::string_view text);

// The longest start of the text that fits, never ending inside a character.
std::string_view first_chars(std::string_view text, std::size_t count);
std::string_view first_bytes(std::string_view text, std::size_t count);
std::string_view first_utf16_units(std::string_view text, std::size_t count);

// Unicode's properties, for every script.
bool is_letter(char32_t c);
bool is_number(char32_t c);
bool is_alphanumeric(char32_t c);
bool is_space(char32_t c);
bool is_control(char32_t c);

// The text without the unseen characters that reorder or hide it, as a right-to-left override shows
// "report\u202Etxt.exe" as "reportexe.txt": direction controls, invisible marks and operators, and tags
// outside a flag. Every other character stays, for joiners, flags and the signs drawn with the digits after
// them are part of what a name shows. For names from outside, shown or saved.
std::string without_hidden(std::string_view text);

// A line that a viewer shows as one line, in its order: controls, line and paragraph separators and what
// `without_hidden` takes out are written as escapes such as "\u{202E}". For log lines.
std::string escaped_line(std::string_view line);

bool has_letter(std::string_view text);
// An address that a text or a call can go to: a digit, in ASCII, Arabic-Indic or Persian as the pages read
// them, and no letter of any script. "Bank24" is a sender's name, and an answer would go to the number 24.
bool is_phone_number(std::string_view text);
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
std::string lower(std::string_view text);

constexpr bool is_ascii_digit(char32_t c) {
    return c >= '0' && c <= '9';
}

constexpr bool is_ascii_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_alphanumeric(char32_t c) {
    return is_ascii_digit(c) || is_ascii_letter(c);
}

std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);

inline bool contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

// Empty pieces are kept, so there is always at least one.
std::vector<std::string_view> split(std::string_view text, char separator);

// The whole text as a decimal number in T's range, with an optional sign.
template <std::integral T>
std::optional<T> parse_int(std::string_view text) {
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quilm::text
