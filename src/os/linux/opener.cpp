#include "os/opener.h"

#include <string>
#include <vector>

#include <glib.h>

#include "os/linux/spawn.h"

namespace quilm::os {
namespace {

constexpr const char* kOpen = R"(xdg-open "$1")";
constexpr const char* kSelectOrOpenFolder =
    "dbus-send --session --print-reply --dest=org.freedesktop.FileManager1 /org/freedesktop/FileManager1 "
    R"(org.freedesktop.FileManager1.ShowItems "array:string:$2" string: || xdg-open "$1")";

// The shell only puts the command in the background, where it is no child of ours to wait for. The
// arguments reach it as parameters and are never read as commands.
Result<void> launch(const std::string& command, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-c", "{ " + command + "; } 2>/dev/null &", "sh"});
    return spawn("/bin/sh", arguments).map(reap);
}

// An absolute path cannot be mistaken for an option or an address.
Result<fs::path> absolute_path(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return error ? fail(error.message()) : Result<fs::path>(std::move(absolute));
}

// Commas are escaped with the rest, which matters: dbus-send would split the address at them.
std::string file_uri(const fs::path& path) {
    char* escaped = g_uri_escape_string(path.c_str(), "/", FALSE);
    std::string uri = std::string("file://") + escaped;
    g_free(escaped);
    return uri;
}

}  // namespace

Result<void> open_path(const fs::path& path) {
    return absolute_path(path).and_then([](const fs::path& target) { return launch(kOpen, {target}); });
}

Result<void> show_in_folder(const fs::path& file) {
    return absolute_path(file).and_then([](const fs::path& target) {
        return launch(kSelectOrOpenFolder, {target.parent_path(), file_uri(target)});
    });
}

Result<void> open_web_page(std::string_view address) {
    if (!address.starts_with("https://")) {
        return fail("not a web address");
    }
    return launch(kOpen, {std::string(address)});
}

}  // namespace quilm::os
