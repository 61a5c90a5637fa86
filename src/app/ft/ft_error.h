#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace quilm::app {

// Why a step on the file channel did not succeed.
struct FtError {
    enum class Kind {
        Stopped,  // cut short from here: by a stop, a pause, or the end of browsing
        Phone,    // the phone refused; the text is its word
        Code,     // trying again will not help; the text is the reason that the user is given
        Changed,  // a file on the phone no longer has the size that was expected
        Failed,   // the connection or the protocol broke
    };

    Kind kind = Kind::Failed;
    std::string text;

    bool refused(std::string_view word) const { return kind == Kind::Phone && text == word; }
};

template <class T>
using FtResult = Result<T, FtError>;

namespace ft {

inline tl::unexpected<FtError> stopped() {
    return fail(FtError{FtError::Kind::Stopped, "stopped"});
}

inline tl::unexpected<FtError> code(std::string reason) {
    return fail(FtError{FtError::Kind::Code, std::move(reason)});
}

inline tl::unexpected<FtError> failed(std::string reason) {
    return fail(FtError{FtError::Kind::Failed, std::move(reason)});
}

}  // namespace ft
}  // namespace quilm::app
