#pragma once

#include <functional>
#include <memory>

#include "engine/calls/wifi_messages.h"

namespace quilm::app {

// Carries out the engine's orders for the Wi-Fi datagram path, of which one runs at a time.
class WifiPaths {
public:
    // Called from the path's thread, and from `apply`. It must not block or call back in.
    using Report = std::function<void(engine::WifiEvent)>;

    explicit WifiPaths(Report report);
    ~WifiPaths();

    // Never waits for the network.
    void apply(const engine::WifiControl& control);

private:
    class WifiPath;

    void start(const engine::WifiStart& offer);

    Report report_;
    std::unique_ptr<WifiPath> path_;
};

}  // namespace quilm::app
