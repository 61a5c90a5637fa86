#include "files/failing_flush.h"

#include <atomic>
#include <cerrno>

namespace {

std::atomic<bool> failing = false;

}  // namespace

// The linker puts the second of these in the place of fsync.
extern "C" int __real_fsync(int file);
extern "C" int __wrap_fsync(int file) {
    if (failing) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(file);
}

namespace quilm::test {

FailingFlush::FailingFlush() {
    failing = true;
}

FailingFlush::~FailingFlush() {
    failing = false;
}

}  // namespace quilm::test
