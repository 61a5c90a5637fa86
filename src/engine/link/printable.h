#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

namespace quilm::engine {

// Anyone in reach can send an unsealed message, so its words are cut short and lose their control
// characters before they go into the log or onto the screen.
inline std::string printable(std::string_view words, std::size_t max_chars) {
    std::u32string chars = text::decode(text::first_chars(words, max_chars));
    std::erase_if(chars, text::is_control);
    return text::encode(chars);
}

}  // namespace quilm::engine
