#pragma once

#include <string>
#include <utility>

#include <tl/expected.hpp>

namespace quilm {

// A value, or why there is none: a short text unless callers need to tell the reasons apart.
template <class T, class Error = std::string>
using Result = tl::expected<T, Error>;

template <class Error>
tl::unexpected<Error> fail(Error error) {
    return tl::unexpected<Error>(std::move(error));
}

inline tl::unexpected<std::string> fail(const char* reason) {
    return fail(std::string(reason));
}

}  // namespace quilm
