#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quilm {

namespace fs = std::filesystem;

// Paths meet text only here: on Windows a narrow string would be taken for the ANSI code page.
inline fs::path path_from_utf8(std::string_view text) {
    return std::u8string(text.begin(), text.end());
}

inline std::string path_to_utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace quilm
