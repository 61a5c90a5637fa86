#pragma once

#include <string_view>

#include "base/path.h"
#include "base/result.h"

// Hands things to the user's desktop. Nothing here waits for the program that shows them.
namespace quilm::os {

// Opens a folder in the file manager, or a file with the user's program for its type.
Result<void> open_path(const fs::path& path);

// Opens the file's folder with the file selected.
Result<void> show_in_folder(const fs::path& file);

// Opens an "https://" address in the default browser.
Result<void> open_web_page(std::string_view address);

}  // namespace quilm::os
