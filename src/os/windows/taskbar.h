#pragma once

#include <cstdint>

#include "base/bytes.h"
#include "base/result.h"

// Only Windows lays a picture over a taskbar button. Call these on the thread that owns the window.
namespace quilm::os {

using WindowHandle = std::uintptr_t;

// `rgba` holds `side` rows of `side` pixels, from the top, with straight alpha.
Result<void> set_taskbar_overlay(WindowHandle window, ByteView rgba, int side);

Result<void> clear_taskbar_overlay(WindowHandle window);

}  // namespace quilm::os
