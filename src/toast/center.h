#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "toast/toast.h"

namespace quilm::toast {

// A toast as the system is given it.
struct Notification {
    std::string aumid;  // the application user model id
    Slot slot;
    std::string xml;
    std::function<void(std::string_view arguments, std::string_view reply)> on_activated;
};

// The system's notification centre. No call waits for the system, and calls take effect in their order.
class Center {
public:
    using Done = std::function<void(const Result<void>&)>;

    virtual ~Center() = default;

    virtual void show(Notification notification, Done done) = 0;
    virtual void remove(const Slot& slot) = 0;
    virtual void remove_group(const std::string& group) = 0;
};

}  // namespace quilm::toast
