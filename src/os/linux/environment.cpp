/*
 * Works out folders from environment variables, the user's `user-dirs.dirs` file and /proc,
 * without checking that they exist. An XDG setting wins over the fallback under HOME. Downloads
 * need an absolute HOME even when the settings name a full path, while the data folder needs it
 * only without XDG_DATA_HOME.
 */
#include "os/environment.h"

#include <cstdlib>

#include "base/text.h"
#include "os/file.h"

namespace quilm::os {
namespace {

// The XDG rules have a relative path count as none.
std::optional<fs::path> folder_named_by(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? std::optional<fs::path>(value) : std::nullopt;
}

// Finds the line XDG_DOWNLOAD_DIR="$HOME/Name" or XDG_DOWNLOAD_DIR="/path".
std::optional<fs::path> configured_downloads(const fs::path& home) {
    constexpr std::string_view kOpening = "XDG_DOWNLOAD_DIR=\"";
    constexpr std::string_view kHome = "$HOME/";
    const fs::path config = folder_named_by("XDG_CONFIG_HOME").value_or(home / ".config");
    // An unreadable or missing file counts as empty, so the caller falls back to "Downloads".
    const Bytes settings = read_file(config / "user-dirs.dirs").value_or(Bytes{});
    for (std::string_view line : text::split(text_of(settings), '\n')) {
        line = text::trim(line);
        // The closing quote is looked for after the opening text; otherwise the opening quote
        // could pass for it, and the length below would wrap around.
        if (!line.starts_with(kOpening) || !line.substr(kOpening.size()).ends_with('"')) {
            continue;
        }
        const std::string_view value = line.substr(kOpening.size(), line.size() - kOpening.size() - 1);
        if (value.starts_with(kHome)) {
            return home / value.substr(kHome.size());
        }
        if (value.starts_with('/')) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> environment_variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr && text::is_utf8(value) ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<fs::path> app_data_folder() {
    if (auto folder = folder_named_by("XDG_DATA_HOME")) {
        return folder;
    }
    const auto home = folder_named_by("HOME");
    return home ? std::optional(*home / ".local/share") : std::nullopt;
}

std::optional<fs::path> downloads_folder() {
    const auto home = folder_named_by("HOME");
    return home ? std::optional(configured_downloads(*home).value_or(*home / "Downloads")) : std::nullopt;
}

Result<fs::path> program_folder() {
    std::error_code error;
    // Once the running file is deleted, Linux adds " (deleted)" to this link; `parent_path` drops
    // that along with the name.
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fail(error.message()) : Result<fs::path>(program.parent_path());
}

}  // namespace quilm::os
