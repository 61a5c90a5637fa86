#pragma once

#include <memory>
#include <thread>

#include "base/result.h"
#include "ble/messages.h"
#include "ble/radio.h"

namespace quilm::ble {

class Central;

// Owns the Bluetooth thread. Commands are carried out in order and never waited for.
class BleHandle {
public:
    // `emit` is called on the Bluetooth thread.
    static Result<BleHandle> start(RadioFactory make_radio, EventSink emit);

    void send(BleCommand command);

private:
    // These live on the thread's stack, for as long as the thread.
    struct Running {
        Radio* radio;
        std::unique_ptr<Central>* central;
    };

    BleHandle(std::jthread thread, Running running) : thread_(std::move(thread)), running_(running) {}

    std::jthread thread_;
    Running running_;
};

}  // namespace quilm::ble
