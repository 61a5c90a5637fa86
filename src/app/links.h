#pragma once

#include <optional>
#include <string>

#include "app/bluetooth_fallback.h"
#include "app/inbox.h"
#include "app/runtime.h"
#include "ble/ble_handle.h"
#include "lan/lan_thread.h"

namespace quilm::app {

// The two transports to the phone. An order for one that does not run is dropped.
class Links {
public:
    Links(Transports transports, ble::RadioFactory radio, Inbox& inbox, const UiSink& sink);

    void send(core::LanCommand command);
    void send(ble::BleCommand command);
    void control_bluetooth(const engine::BleControl& control, const engine::PairingFacts& facts);

    // Ends both searches, and any link, without an event.
    void stop_searching();

    // Starts looking over Bluetooth once the local network has had its chance.
    void bluetooth_fallback();

    // What the event means to the engine. News of the adapter is only for the pages.
    engine::Input ble_input(ble::BleEvent event);

    // Empty when there is none.
    const std::string& bluetooth_problem() const { return bluetooth_problem_; }

private:
    void watch(const engine::BleWatch& watch, const engine::PairingFacts& facts);
    void stop_watch();
    void start_bluetooth();
    void set_bluetooth_status(std::string problem);

    ble::RadioFactory radio_;
    Inbox& inbox_;
    const UiSink& sink_;
    BluetoothFallback fallback_;
    std::string bluetooth_problem_;
    std::unique_ptr<lan::LanThread> lan_;
    std::optional<ble::BleHandle> ble_;
};

}  // namespace quilm::app
