#pragma once

namespace quilm::test {

// While it lives, flushing any file fails as it does on a broken disk.
class FailingFlush {
public:
    FailingFlush();
    FailingFlush(const FailingFlush&) = delete;
    FailingFlush& operator=(const FailingFlush&) = delete;
    ~FailingFlush();
};

}  // namespace quilm::test
