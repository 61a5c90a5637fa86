#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "base/path.h"
#include "base/result.h"

namespace quilm::os {

using FindProgram = std::function<std::optional<fs::path>(std::string_view name)>;

// As in os/opener.h, but with the tools that `find` gives instead of the system's own.
Result<void> open_path_with(const FindProgram& find, const fs::path& path);
Result<void> show_in_folder_with(const FindProgram& find, const fs::path& file);
Result<void> open_web_page_with(const FindProgram& find, std::string_view address);

}  // namespace quilm::os
