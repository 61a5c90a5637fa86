#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quilm::app::ft {

// Makes of the phone's name for a file one that is a plain file name on every system. Never empty.
std::string safe_file_name(std::string_view name);

// "photo (2).jpg" from the safe name "photo.jpg".
std::string numbered_name(std::string_view safe_name, std::uint64_t number);

}  // namespace quilm::app::ft
