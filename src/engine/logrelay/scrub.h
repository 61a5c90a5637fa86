#pragma once

#include <string>
#include <string_view>

namespace quilm::engine::logrelay {

// Masks the phone numbers, hardware addresses and mail addresses in a log line.
std::string scrub(std::string_view line);

}  // namespace quilm::engine::logrelay
