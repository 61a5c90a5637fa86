#pragma once

#include <string>
#include <string_view>

// Phone numbers in their many spellings. `cc` is the user's own country code: digits only, or empty.
namespace quilm::engine::model {

// The text with its Arabic-Indic, Persian and full-width digits written as ASCII digits.
std::string fold_digits(std::string_view text);

std::string only_digits(std::string_view text);

// The digits, "*" and "#" of the text.
std::string dial_chars(std::string_view text);

// What the phone is given to dial: the dial characters, after a "+" if the text begins with one.
std::string dial_string(std::string_view text);

// Two numbers are the same party when their keys are equal. A text without digits is its own key.
std::string number_key(std::string_view text, std::string_view cc);

// True for 8 to 64 lower-case hexadecimal digits, which is safe to use as a file name.
bool is_hex_id(std::string_view text);

}  // namespace quilm::engine::model
