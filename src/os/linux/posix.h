/*
 * Wraps descriptors, errno values and interrupted calls for the code that talks to Linux directly.
 */
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/io_error.h"

namespace quilm::os {

// Owns a file descriptor.
class Descriptor {
public:
    explicit Descriptor(int number = -1) : number_(number) {}
    // The source is left holding -1, so its destructor closes nothing and the descriptor keeps a
    // single owner.
    Descriptor(Descriptor&& other) noexcept : number_(other.release()) {}

    ~Descriptor() {
        if (number_ >= 0) {
            ::close(number_);
        }
    }

    explicit operator bool() const { return number_ >= 0; }
    int get() const { return number_; }
    int release() { return std::exchange(number_, -1); }

private:
    int number_;
};

inline IoError system_error(int number = errno) {
    IoError error = IoError::from({number, std::generic_category()});
    // Whatever kind the general mapping chose, an exhausted disk quota is reported as
    // QuotaExceeded.
    if (number == EDQUOT) {
        error.kind = IoErrorKind::QuotaExceeded;
    }
    return error;
}

// Makes a system call again for as long as signals interrupt it.
template <class Call>
auto uninterrupted(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

}  // namespace quilm::os
