#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/time.h"

namespace quilm::engine {

class Routes;
class Turn;

// Holds the phone's messages back until it has said whether it serves this computer.
class ServiceGate {
public:
    using Deliver = std::function<void(std::string_view kind, const Json& message)>;

    // `on_serving` runs at every yes, before the held messages are delivered.
    ServiceGate(Turn& turn, Deliver deliver, std::function<void()> on_serving);

    void add_routes(Routes& routes);

    // Only ever true on a secure link.
    bool serving() const { return answer_ == true; }

    void dispatch_message(Json message);
    void drop_stale();

    // The answer belongs to one secure session, the held messages to one link.
    void forget_answer() { answer_.reset(); }
    void reset();

private:
    struct Held {
        Json message;
        Millis arrival;
    };

    void on_service(const Json& message);

    Turn& turn_;
    Deliver deliver_;
    std::function<void()> on_serving_;
    std::optional<bool> answer_;
    std::vector<Held> held_;
};

}  // namespace quilm::engine
