/*
 * Tests for, reads and replaces files by name in one folder.
 */
#include "shell/data_folder.h"

#include "base/bytes.h"
#include "os/file.h"

namespace quilm::shell {

bool DataFolder::holds(std::string_view name) const {
    std::error_code unknown;
    // An error while looking counts as absent.
    return fs::exists(path_ / path_from_utf8(name), unknown);
}

std::optional<std::string> DataFolder::read(std::string_view name) const {
    const auto content = os::read_file(path_ / path_from_utf8(name));
    // A missing file and an unreadable one both give none.
    return content ? std::optional<std::string>(text_of(*content)) : std::nullopt;
}

IoResult<void> DataFolder::write(std::string_view name, std::string_view content) const {
    // The folder comes first; if that fails, its error is returned and no file is written.
    return os::create_folder(path_, os::Audience::UserOnly).and_then([&] {
        return os::replace_file(path_ / path_from_utf8(name), bytes_of(content));
    });
}

}  // namespace quilm::shell
