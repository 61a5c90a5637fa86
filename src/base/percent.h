#pragma once

#include <string>
#include <string_view>

// Percent-encoding, as in addresses.
namespace quilm::percent {

// Only ASCII letters, digits, "-", "." and "_" stay as they are.
std::string encode(std::string_view plain);

// A "%" without two hexadecimal digits after it stays; bytes that are not UTF-8 become U+FFFD.
std::string decode(std::string_view encoded);

}  // namespace quilm::percent
