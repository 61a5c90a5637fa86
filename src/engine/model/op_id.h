#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "core/random.h"

namespace quilm::engine {

inline std::string random_hex(core::Random& random, std::size_t byte_count) {
    return to_hex(random.bytes(byte_count));
}

// Names something that the phone will answer.
inline std::string new_op_id(std::string_view prefix, core::Random& random) {
    constexpr std::size_t kRandomBytes = 6;
    return std::string(prefix) + random_hex(random, kRandomBytes);
}

}  // namespace quilm::engine
