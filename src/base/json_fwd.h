#pragma once

#include <nlohmann/json_fwd.hpp>

namespace quilm {

// Objects are sorted maps, so their keys go out in byte order.
using Json = nlohmann::json;

}  // namespace quilm
