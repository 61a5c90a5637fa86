#include "app/ft/file_name.h"

#include <algorithm>
#include <array>

#include <fmt/core.h>

#include "base/text.h"

namespace quilm::app::ft {
namespace {

constexpr std::size_t kMaxChars = 150;
constexpr std::size_t kMaxBytes = 255;
// What follows the last dot is just more of the name when it is longer than this.
constexpr std::size_t kMaxExtensionBytes = 32;

constexpr std::u32string_view kForbidden = U"<>:\"|?*";
constexpr auto kDevices = std::to_array<std::string_view>({"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"});
constexpr std::u32string_view kPortDigits = U"123456789¹²³";

struct NameParts {
    std::string_view stem;
    std::string_view extension;  // with its dot
};

NameParts split_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot > kMaxExtensionBytes) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

std::string without_forbidden(std::string_view name) {
    std::u32string chars = text::decode(name);
    std::ranges::replace_if(
        chars, [](char32_t c) { return text::is_control(c) || kForbidden.find(c) != kForbidden.npos; }, U'_');
    return text::encode(chars);
}

// The cut falls on the stem: it must not decide what kind of file this is.
std::string shortened(std::string_view name) {
    const auto [stem, extension] = split_extension(name);
    const std::string_view kept = text::first_chars(stem, kMaxChars - text::char_count(extension));
    return fmt::format("{}{}", text::first_bytes(kept, kMaxBytes - extension.size()), extension);
}

std::string_view trim_end(std::string_view name, std::string_view unwanted) {
    return name.substr(0, name.find_last_not_of(unwanted) + 1);
}

std::string_view trim_dots_and_spaces(std::string_view name) {
    return trim_end(name.substr(std::min(name.find_first_not_of(". "), name.size())), ". ");
}

// Windows goes by what stands before the first dot, less the spaces at its end.
bool names_a_device(std::string_view name) {
    const std::string base = text::ascii_upper(trim_end(name.substr(0, name.find('.')), " "));
    if (base.starts_with("COM") || base.starts_with("LPT")) {
        const std::u32string port = text::decode(std::string_view(base).substr(3));
        return port.size() == 1 && kPortDigits.find(port) != kPortDigits.npos;
    }
    return std::ranges::count(kDevices, base) > 0;
}

}  // namespace

std::string safe_file_name(std::string_view name) {
    const std::string_view last_part = name.substr(name.find_last_of("/\\") + 1);
    const std::string cut = shortened(without_forbidden(text::without_hidden(last_part)));
    const std::string safe(trim_dots_and_spaces(cut));
    if (safe.empty()) {
        return "file";
    }
    return names_a_device(safe) ? safe_file_name("_" + safe) : safe;
}

std::string numbered_name(std::string_view safe_name, std::uint64_t number) {
    const auto [stem, extension] = split_extension(safe_name);
    const std::string ending = fmt::format(" ({}){}", number, extension);
    return std::string(text::first_bytes(stem, kMaxBytes - ending.size())) + ending;
}

}  // namespace quilm::app::ft
