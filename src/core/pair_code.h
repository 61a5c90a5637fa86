#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quilm::core {

enum class PairCodeError { Empty, Short, Long, Char, Typo };

namespace pair_code {

// Leaves out the symbols that are easily taken for one another.
constexpr std::string_view kAlphabet = "23456789ABCDEFGHJKMNPQRSTVWXY";

// The eight upper-case symbols of a code, however it was typed or pasted.
Result<std::string, PairCodeError> parse(std::string_view typed);

// The symbol that follows seven symbols of the alphabet.
char check_symbol(std::string_view first_seven);

// "empty", "short", "long", "char" or "typo".
std::string_view error_name(PairCodeError error);

}  // namespace pair_code
}  // namespace quilm::core
