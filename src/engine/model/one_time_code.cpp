#include "engine/model/one_time_code.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "engine/model/numbers.h"

namespace quilm::engine::model {
namespace {

constexpr std::size_t kShortestCode = 4;
constexpr std::size_t kLongestCode = 8;
constexpr std::size_t kNowhere = std::string_view::npos;
constexpr std::string_view kDigits = "0123456789";

// One to a line: right-to-left words side by side are shown in the wrong order.
constexpr std::array<std::string_view, 17> kKeywords{
    "کد",          // Persian
    "رمز",         // Persian and Arabic
    "پویا",        // Persian
    "كود",         // Arabic
    "رمز التحقق",  // Arabic
    "تصدیق",       // Persian
    "kod",         // Turkish
    "doğrulama",   // Turkish
    "şifre",       // Turkish
    "验证码",      // Chinese
    "校验码",      // Chinese
    "kode",        // Indonesian
    "sandi",       // Indonesian
    "code",        // English
    "otp",         // English
    "pass",        // English
    "pin",         // English
};

// The first whole run of digits that begins at or after `start` and is as long as a code.
std::optional<std::string> digit_run(std::string_view text, std::size_t start) {
    for (std::size_t begin = text.find_first_of(kDigits); begin != kNowhere;) {
        const std::size_t end = std::min(text.find_first_not_of(kDigits, begin), text.size());
        if (begin >= start && end - begin >= kShortestCode && end - begin <= kLongestCode) {
            return std::string(text.substr(begin, end - begin));
        }
        begin = text.find_first_of(kDigits, end);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> find_one_time_code(std::string_view body) {
    // Lower-casing leaves the digits alone, so one text serves to find both the keyword and the code.
    const std::string lower = text::lower(fold_digits(body));
    std::size_t earliest = kNowhere;
    for (const std::string_view keyword : kKeywords) {
        earliest = std::min(earliest, lower.find(keyword));
    }
    if (earliest == kNowhere) {
        return std::nullopt;
    }
    auto code = digit_run(lower, earliest);
    return code ? code : digit_run(lower, 0);
}

}  // namespace quilm::engine::model
