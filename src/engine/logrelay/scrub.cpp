/*
 * Masks numbers and addresses in a log line, in three passes over its code points: first phone
 * numbers, then hardware addresses, then mail addresses. Each pass reads what the one before has
 * written, so the order counts. A hardware address gets through the number pass because its colons
 * break the digits into runs too short to mask, and the mail pass accepts the bullets that the
 * number pass has left.
 */
#include "engine/logrelay/scrub.h"

#include <algorithm>
#include <iterator>

#include "base/text.h"

namespace quilm::engine::logrelay {
namespace {

using Chars = std::u32string;
using CharsView = std::u32string_view;

constexpr char32_t kBullet = U'•';
constexpr std::size_t kShortestNumber = 7;
constexpr std::size_t kDigitsKept = 2;
constexpr CharsView kHardwarePattern = U"xx:xx:xx:xx:xx:xx";

bool is_one_of(char32_t c, CharsView chars) {
    return chars.find(c) != CharsView::npos;
}

// The phone number that `rest` begins with, as it is written; empty when there is none.
CharsView leading_number(CharsView rest) {
    constexpr CharsView kDigits = U"0123456789";
    // One opening sign may come before the first digit. For "(+49" the bracket is followed by no
    // digit, so mask_numbers copies it and tries again from the plus. `rest` must not be empty.
    const std::size_t first_digit = is_one_of(rest[0], U"(+") ? 1 : 0;
    if (first_digit >= rest.size() || !text::is_ascii_digit(rest[first_digit])) {
        return {};
    }
    const CharsView run = rest.substr(0, rest.find_first_not_of(U"0123456789 ()+-"));
    return run.substr(0, run.find_last_of(kDigits) + 1);
}

Chars masked_number(CharsView number) {
    Chars digits;
    std::ranges::copy_if(number, std::back_inserter(digits), text::is_ascii_digit);
    // Short numbers, such as 404, keep their written form. From 7 digits on the separators go too:
    // "+49 30 1234567" becomes nine bullets and 67.
    if (digits.size() < kShortestNumber) {
        return Chars(number);
    }
    std::fill_n(digits.begin(), digits.size() - kDigitsKept, kBullet);
    return digits;
}

Chars mask_numbers(CharsView rest) {
    Chars out;
    while (!rest.empty()) {
        if (const CharsView number = leading_number(rest); !number.empty()) {
            out += masked_number(number);
            rest.remove_prefix(number.size());
        } else {
            out += rest[0];
            rest.remove_prefix(1);
        }
    }
    return out;
}

bool hardware_address_at(CharsView line, std::size_t start) {
    // A match inside a longer word does not count, and the length is checked first, so line[end]
    // stays in range.
    const std::size_t end = start + kHardwarePattern.size();
    if (end > line.size() || (start > 0 && text::is_ascii_alphanumeric(line[start - 1])) ||
        (end < line.size() && text::is_ascii_alphanumeric(line[end]))) {
        return false;
    }
    return std::ranges::equal(line.substr(start, kHardwarePattern.size()), kHardwarePattern,
                              [](char32_t c, char32_t wanted) {
                                  return wanted == U':' ? c == U':' : is_one_of(c, U"0123456789abcdefABCDEF");
                              });
}

Chars mask_hardware_addresses(CharsView line) {
    Chars out;
    for (std::size_t at = 0; at < line.size();) {
        if (hardware_address_at(line, at)) {
            const CharsView address = line.substr(at, kHardwarePattern.size());
            out.append(address.substr(0, 2)).append(U":…:").append(address.substr(address.size() - 2));
            at += address.size();
        } else {
            out += line[at++];
        }
    }
    return out;
}

// A bullet counts: the digits of an address have been masked by the time it is looked for.
bool in_domain(char32_t c) {
    return text::is_alphanumeric(c) || c == kBullet || is_one_of(c, U"-._");
}

bool in_local_part(char32_t c) {
    return in_domain(c) || c == U'+';
}

bool begins_with_dotted_domain(CharsView rest) {
    const auto end = std::ranges::find_if_not(rest, in_domain);
    return std::find(rest.begin(), end, U'.') != end;
}

Chars mask_mail_addresses(CharsView line) {
    Chars out;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] == U'@' && begins_with_dotted_domain(line.substr(at + 1))) {
            const auto local_part = std::find_if_not(out.rbegin(), out.rend(), in_local_part).base();
            if (local_part != out.end()) {
                out.replace(local_part, out.end(), U"•••");
            }
        }
        out += line[at];
    }
    return out;
}

}  // namespace

std::string scrub(std::string_view line) {
    return text::encode(mask_mail_addresses(mask_hardware_addresses(mask_numbers(text::decode(line)))));
}

}  // namespace quilm::engine::logrelay
