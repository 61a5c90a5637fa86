#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/io_error.h"
#include "base/path.h"

namespace quilm::shell {

// The shell's few small files in the program's data folder.
class DataFolder {
public:
    explicit DataFolder(fs::path path) : path_(std::move(path)) {}

    bool holds(std::string_view name) const;
    std::optional<std::string> read(std::string_view name) const;
    IoResult<void> write(std::string_view name, std::string_view content) const;

private:
    fs::path path_;
};

}  // namespace quilm::shell
