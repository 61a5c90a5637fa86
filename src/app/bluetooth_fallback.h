#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "engine/engine.h"

namespace quilm::app {

enum class Transports { Both, LanOnly, BluetoothOnly };

// From the text of QUILM_TRANSPORT.
Transports parse_transports(std::string_view setting);

// Decides whether and when to look for the phone over Bluetooth: the local network, which is far faster,
// gets a head start.
class BluetoothFallback {
public:
    using Clock = std::chrono::steady_clock;

    explicit BluetoothFallback(Transports transports) : transports_(transports) {}

    // False when Bluetooth is not to be used now; the caller then stops it.
    [[nodiscard]] bool watch(const engine::BleWatch& watch, const engine::PairingFacts& facts,
                             Clock::time_point now);
    void stop();

    // The watch whose time has come, once.
    std::optional<engine::BleWatch> take_due(Clock::time_point now);

    bool search_started() const { return search_started_; }

private:
    struct Pending {
        engine::BleWatch watch;
        Clock::time_point deadline;
    };

    bool honoured(const engine::PairingFacts& facts) const;
    Clock::duration head_start(const engine::PairingFacts& facts) const;

    Transports transports_;
    std::optional<Pending> pending_;
    bool search_started_ = false;
};

}  // namespace quilm::app
