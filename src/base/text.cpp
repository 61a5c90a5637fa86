/*
 * Reads UTF-8 from the front, one character at a time, and builds counting, cutting, trimming and
 * cleaning on that. Every reader goes through pop_checked, which reports a bad sequence as
 * negative; is_utf8 stops there, while pop_char turns it into U+FFFD and goes on. The functions
 * that return views point into the caller's text, which must outlive them. Hidden characters are
 * judged on the decoded text, because whether a tag is hidden depends on the characters around it.
 */
#include "base/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <unicode/utf8.h>

#include "base/bytes.h"

namespace quilm::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastSingleUtf16Unit = 0xFFFF;

// Negative for a sequence that is not UTF-8.
UChar32 pop_checked(std::string_view& rest) {
    const std::uint8_t* bytes = bytes_of(rest).data();
    // ICU counts in 32 bits, so the size is capped before the cast; no character needs more bytes
    // than this.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(rest.size(), U8_MAX_LENGTH));
    std::int32_t used = 0;
    UChar32 c = 0;
    // Moves `used` on by at least one byte even for a bad sequence, which is what makes the loops
    // over `rest` end. It reads the first byte without looking at the length, so `rest` must not
    // be empty.
    U8_NEXT(bytes, used, length, c);
    rest.remove_prefix(static_cast<std::size_t>(used));
    return c;
}

// The characters from the start whose costs together stay within the budget.
template <class Cost>
std::string_view first_within(std::string_view text, std::size_t budget, Cost cost) {
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view after = rest;
        const char32_t c = pop_char(after);
        const std::size_t price = cost(c, rest.size() - after.size());
        // Stops at the first character that does not fit, even if a later one would. With a budget
        // of 2 bytes, "aé" pays 1 for "a", has 1 left, and "é" costs 2, so "a" is the result.
        if (price > budget) {
            break;
        }
        budget -= price;
        rest = after;
    }
    return text.substr(0, text.size() - rest.size());
}

// Works on single bytes, yet leaves other scripts whole: every byte of a longer UTF-8 sequence
// lies outside the ASCII letters.
std::string shift_ascii(std::string_view text, char first, char last, char to_first) {
    std::string shifted(text);
    for (char& c : shifted) {
        if (c >= first && c <= last) {
            c = static_cast<char>(c - first + to_first);
        }
    }
    return shifted;
}

constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;
constexpr char32_t kBlackFlag = 0x1F3F4;
constexpr char32_t kFirstTag = 0xE0000;
constexpr char32_t kFirstTagSpec = 0xE0020;
constexpr char32_t kLastTagSpec = 0xE007E;
constexpr char32_t kCancelTag = 0xE007F;

struct CharRange {
    char32_t first;
    char32_t last;
};

// What reorders the text around it, or stands unseen where it can hide what is there.
constexpr std::array<CharRange, 10> kHiding{{
    {0x061C, 0x061C},         // the Arabic letter mark
    {0x200B, 0x200B},         // the zero width space
    {0x200E, 0x200F},         // the direction marks
    {0x202A, 0x202E},         // embeddings and overrides
    {0x2060, 0x2064},         // the word joiner and the invisible operators
    {0x2066, 0x2069},         // isolates
    {0x206A, 0x206F},         // the old shaping and digit controls
    {0xFEFF, 0xFEFF},         // the byte-order mark
    {0xFFF9, 0xFFFB},         // interlinear annotations
    {kFirstTag, kCancelTag},  // tags, which only a flag draws
}};

bool hides(char32_t c) {
    return std::ranges::any_of(kHiding, [c](CharRange range) { return c >= range.first && c <= range.last; });
}

// Where the flag that starts at `start` ends, as England's is a black flag, the tags "gbeng" and a cancel
// tag; `start` when no flag starts there.
std::size_t flag_end(std::u32string_view chars, std::size_t start) {
    if (chars[start] != kBlackFlag) {
        return start;
    }
    std::size_t end = start + 1;
    while (end < chars.size() && chars[end] >= kFirstTagSpec && chars[end] <= kLastTagSpec) {
        ++end;
    }
    // A flag needs at least one tag and the cancel tag after them. Without either, `start` comes
    // back and the tags count as hidden like any others.
    return end > start + 1 && end < chars.size() && chars[end] == kCancelTag ? end + 1 : start;
}

// Calls `visit(c, hidden)` for each character of the text.
template <class Visit>
void visit_chars(std::string_view text, Visit visit) {
    // Decoded as a whole first, since flag_end has to look ahead.
    const std::u32string chars = decode(text);
    std::size_t flag_until = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // Inside a flag, flag_end gives back only `i`, so the maximum keeps the end found at its
        // start. For England's flag at 0, the five tags and the cancel tag give 7, and characters
        // 0 to 6 are shown.
        flag_until = std::max(flag_until, flag_end(chars, i));
        visit(chars[i], i >= flag_until && hides(chars[i]));
    }
}

// Text that passes has nothing to hide or escape, so callers copy it without decoding. Bytes from
// 0x80 fail whether `char` is signed or not: they are either below a space or above 0x7E.
bool is_printable_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= ' ' && c < 0x7F; });
}

void push_escape(std::string& out, char32_t c) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    constexpr std::size_t kLeastDigits = 4;
    std::string digits;
    for (char32_t rest = c; rest != 0 || digits.size() < kLeastDigits; rest >>= 4) {
        digits.insert(digits.begin(), kHexDigits[rest & 0xF]);
    }
    out += "\\u{" + digits + '}';
}

}  // namespace

bool is_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        if (pop_checked(bytes) < 0) {
            return false;
        }
    }
    return true;
}

std::string lossy(std::string_view bytes) {
    return encode(decode(bytes));
}

char32_t pop_char(std::string_view& rest) {
    const UChar32 c = pop_checked(rest);
    return c < 0 ? kReplacement : static_cast<char32_t>(c);
}

void push_char(std::string& out, char32_t c) {
    ByteArray<U8_MAX_LENGTH> bytes{};
    std::size_t length = 0;
    // The macro does not check its input, so `c` must be a real code point. What pop_char returns
    // always is.
    U8_APPEND_UNSAFE(bytes, length, c);
    out += text_of({bytes.data(), length});
}

std::u32string decode(std::string_view text) {
    std::u32string chars;
    while (!text.empty()) {
        chars += pop_char(text);
    }
    return chars;
}

std::string encode(std::u32string_view chars) {
    std::string text;
    for (const char32_t c : chars) {
        push_char(text, c);
    }
    return text;
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (; !text.empty(); ++count) {
        pop_char(text);
    }
    return count;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
    return first_within(text, count, [](char32_t, std::size_t) { return 1U; });
}

std::string_view first_bytes(std::string_view text, std::size_t count) {
    return first_within(text, count, [](char32_t, std::size_t bytes) { return bytes; });
}

std::string_view first_utf16_units(std::string_view text, std::size_t count) {
    // Characters above U+FFFF take a surrogate pair, and a pair is never split: three units hold
    // only one of two emoji.
    return first_within(text, count,
                        [](char32_t c, std::size_t) { return c > kLastSingleUtf16Unit ? 2U : 1U; });
}

bool is_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == ' ' || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool is_control(char32_t c) {
    return c < ' ' || (c >= 0x7F && c <= 0x9F);
}

std::string without_hidden(std::string_view text) {
    if (is_printable_ascii(text)) {
        return std::string(text);
    }
    std::string shown;
    shown.reserve(text.size());
    visit_chars(text, [&](char32_t c, bool hidden) {
        if (!hidden) {
            push_char(shown, c);
        }
    });
    return shown;
}

std::string escaped_line(std::string_view line) {
    if (is_printable_ascii(line)) {
        return std::string(line);
    }
    std::string escaped;
    escaped.reserve(line.size());
    visit_chars(line, [&](char32_t c, bool hidden) {
        // Bytes that were not UTF-8 have become U+FFFD by now and are written as that character,
        // not as an escape.
        if (hidden || is_control(c) || c == kLineSeparator || c == kParagraphSeparator) {
            push_escape(escaped, c);
        } else {
            push_char(escaped, c);
        }
    });
    return escaped;
}

std::string_view trim(std::string_view text) {
    return trim_end(trim_start(text));
}

std::string_view trim_start(std::string_view text) {
    // pop_char moves `rest` on before the character is judged, so `text` follows only when it was
    // a space.
    for (std::string_view rest = text; !rest.empty() && is_space(pop_char(rest));) {
        text = rest;
    }
    return text;
}

// Walks from the front, as characters are read only in that direction, and remembers where the
// last one that is not a space ended. For "a b " `kept` goes from 1 to 3; for spaces alone it
// stays 0 and the result is empty.
std::string_view trim_end(std::string_view text) {
    std::size_t kept = 0;
    for (std::string_view rest = text; !rest.empty();) {
        if (!is_space(pop_char(rest))) {
            kept = text.size() - rest.size();
        }
    }
    return text.substr(0, kept);
}

std::string ascii_lower(std::string_view text) {
    return shift_ascii(text, 'A', 'Z', 'a');
}

std::string ascii_upper(std::string_view text) {
    return shift_ascii(text, 'a', 'z', 'A');
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (auto end = text.find(separator); end != std::string_view::npos; end = text.find(separator)) {
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // What follows the last separator, even when that is nothing: "a,,b," gives "a", "", "b" and
    // "".
    pieces.push_back(text);
    return pieces;
}

}  // namespace quilm::text
