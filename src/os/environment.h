#pragma once

#include <optional>
#include <string>

#include "base/path.h"
#include "base/result.h"

namespace quilm::os {

// None when the variable is not set or is not valid Unicode.
std::optional<std::string> environment_variable(const std::string& name);

// What the phone calls this computer.
std::string device_name();

// Where the user's programs keep their data, each in a folder of its own.
std::optional<fs::path> app_data_folder();

std::optional<fs::path> downloads_folder();

// The folder that holds this program's executable.
Result<fs::path> program_folder();

}  // namespace quilm::os
