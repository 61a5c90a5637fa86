/*
 * Checks a typed pairing code and brings it to its plain form. parse drops separators, folds the
 * remaining characters to upper-case ASCII, and then tests the alphabet, the length and the check
 * symbol, in that order. The first failure decides the error, so a foreign character is reported
 * even when the length is wrong too.
 */
#include "core/pair_code.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace quilm::core::pair_code {
namespace {

// Seven symbols and the check symbol.
constexpr std::size_t kLength = 8;

struct Range {
    char32_t first;
    char32_t last;

    constexpr bool contains(char32_t c) const { return c >= first && c <= last; }
};

// Blanks, dashes and invisible marks, as keyboards and clipboards put them between the symbols.
constexpr std::u32string_view kIgnored = U"\t\n\r -\u00A0\u2212\u3000\uFE0F\uFEFF\uFF0D";
constexpr std::array<Range, 3> kIgnoredRanges{{{0x2000, 0x2015}, {0x202A, 0x202F}, {0x2060, 0x2069}}};

constexpr Range kFullWidth{0xFF01, 0xFF5E};
constexpr Range kArabicIndicDigits{0x0660, 0x0669};
constexpr Range kPersianDigits{0x06F0, 0x06F9};
constexpr Range kLowerCase{'a', 'z'};
constexpr Range kAscii{0, 0x7F};

bool is_ignored(char32_t c) {
    return kIgnored.find(c) != std::u32string_view::npos ||
           std::ranges::any_of(kIgnoredRanges, [c](Range range) { return range.contains(c); });
}

char32_t fold(char32_t c) {
    const auto move = [&c](Range from, char32_t to) {
        if (from.contains(c)) {
            c = c - from.first + to;
        }
    };
    // Full-width forms must be moved first, since they may yield lower-case letters: U+FF41
    // becomes 'a' here and 'A' in the next step.
    move(kFullWidth, '!');
    move(kLowerCase, 'A');
    move(kArabicIndicDigits, '0');
    move(kPersianDigits, '0');
    return c;
}

}  // namespace

Result<std::string, PairCodeError> parse(std::string_view typed) {
    std::string code;
    for (const char32_t c : text::decode(typed)) {
        if (is_ignored(c)) {
            continue;
        }
        const char32_t symbol = fold(c);
        // The ASCII test guards the cast: cut to eight bits, U+0141 would pass for 'A'.
        if (!kAscii.contains(symbol) || kAlphabet.find(static_cast<char>(symbol)) == std::string_view::npos) {
            return fail(PairCodeError::Char);
        }
        code += static_cast<char>(symbol);
    }
    if (code.empty()) {
        return fail(PairCodeError::Empty);
    }
    if (code.size() != kLength) {
        return fail(code.size() < kLength ? PairCodeError::Short : PairCodeError::Long);
    }
    if (code.back() != check_symbol(std::string_view(code).substr(0, kLength - 1))) {
        return fail(PairCodeError::Typo);
    }
    return code;
}

char check_symbol(std::string_view first_seven) {
    std::size_t sum = 0;
    for (std::size_t i = 0; i < first_seven.size(); ++i) {
        // Weights run from 1 to 7 and the alphabet has 29 symbols, a prime, so one wrong symbol or
        // two different symbols swapped always change the result. "2345678" sums to 112, leaves 25
        // and gives 'V'. Symbols must come from the alphabet, as find has no index for others.
        sum += (i + 1) * kAlphabet.find(first_seven[i]);
    }
    return kAlphabet[sum % kAlphabet.size()];
}

std::string_view error_name(PairCodeError error) {
    // In the order of the enum, whose values are the indices.
    constexpr std::array<std::string_view, 5> kNames{"empty", "short", "long", "char", "typo"};
    return kNames[static_cast<std::size_t>(error)];
}

}  // namespace quilm::core::pair_code
