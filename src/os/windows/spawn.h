#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/path.h"
#include "base/result.h"
#include "os/windows/win32.h"

namespace quilm::os {

// Starts a program without a console window, and gives its process. `arguments` is the rest of its command
// line as it stands. It inherits `output`, if given, as its standard output, and no other handle.
Result<OwnedHandle> spawn(const fs::path& program, std::wstring_view arguments, HANDLE output = nullptr);

// The folder that Windows itself is installed in.
std::optional<fs::path> system_root();

}  // namespace quilm::os
