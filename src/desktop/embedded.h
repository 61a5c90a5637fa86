#pragma once

#include <span>
#include <string_view>

#include "shell/assets.h"

// What the build compiles into the program (see resources/embed.mjs).
namespace quilm::desktop {

std::span<const shell::Asset> embedded_assets();
std::string_view embedded_bridge_script();

}  // namespace quilm::desktop
