#pragma once

namespace quilm::os {

// Lets the current thread use COM, as Windows' audio interfaces require. Other systems need nothing.
class ComScope {
public:
    ComScope();
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope();

private:
    [[maybe_unused]] bool entered_ = false;  // used on Windows only
};

}  // namespace quilm::os
