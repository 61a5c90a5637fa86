#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilm::engine::model {

// The verification code of a text that speaks of one, as ASCII digits.
std::optional<std::string> find_one_time_code(std::string_view body);

}  // namespace quilm::engine::model
