#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "ble/connection.h"
#include "ble/messages.h"
#include "ble/radio.h"

namespace quilm::ble {

// The computer's side of Bluetooth LE: follows the adapter, scans while asked to watch, and connects to the
// phone when it recognises its advertisement. Lives on the radio's thread.
class Central {
public:
    Central(Radio& radio, EventSink emit);

    void handle(BleCommand command);

private:
    void open_adapter();
    void carry_out(BleCommand command);
    void without_adapter(BleCommand command);
    void on_state(AdapterState state);
    void on_ended();
    void on_advertised(const Advertisement& advertisement);
    void on_settled();
    void tick();

    bool wanted(const Advertisement& advertisement) const;
    void start_scan();
    void stop_scan();

    // Commands and changes of the adapter wait while a connection is being set up or taken down.
    void in_turn(Radio::Task task);
    void run_waiting();

    Radio& radio_;
    EventSink emit_;
    std::unique_ptr<Adapter> adapter_;
    bool adapter_on_ = false;
    bool scanning_ = false;
    std::optional<Watch> watch_;
    std::unique_ptr<Connection> connection_;
    std::string device_;                 // the address of the connection's device
    std::optional<std::string> failed_;  // a device whose set-up failed, tried again from the next tick on
    std::deque<Radio::Task> waiting_;
    std::unique_ptr<Timer> retry_;  // of the adapter while there is none, then of the scan
};

}  // namespace quilm::ble
