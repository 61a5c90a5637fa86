#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ble/messages.h"
#include "ble/radio.h"

namespace quilm::ble {

// One connection to the phone: sets it up, carries its values both ways, and takes it down.
class Connection {
public:
    enum class Stage { Opening, Open, Closing, Closed };

    // Starts connecting. `settled` is called on reaching `Open` and `Closed`, and may destroy the connection.
    Connection(Radio& radio, std::unique_ptr<Peripheral> peripheral, EventSink emit,
               std::function<void()> settled);

    Stage stage() const { return stage_; }
    bool opened() const { return announced_; }  // whether it was ever open

    void write_control(Bytes value);
    void write_audio(Bytes value);
    void close();
    // Without asking the device: there is nobody left to ask.
    void abandon() { finish(); }

private:
    using Step = void (Connection::*)();
    enum class Need { Required, Optional };

    // Gives the answer to a step of the set-up its time limit and its consequence.
    Done step(std::string_view name, std::chrono::seconds limit, Step next, Need need = Need::Required);
    void discover();
    void subscribe_control();
    void subscribe_audio();
    void open();

    void on_notified(std::string_view characteristic, ByteView value);
    void on_disconnected();
    void write_next();
    void finish();
    void settle(Stage stage);

    Radio& radio_;
    std::unique_ptr<Peripheral> peripheral_;
    EventSink emit_;
    std::function<void()> settled_;

    Stage stage_ = Stage::Opening;
    bool announced_ = false;
    std::string_view step_name_;
    std::unique_ptr<Timer> time_limit_;
    std::optional<Characteristic> audio_;
    std::vector<BleEvent> early_values_;  // the phone may speak as soon as it is subscribed to

    bool writing_ = false;
    std::deque<Bytes> control_queue_;
    std::optional<Bytes> newest_audio_;  // late sound is worth nothing, so only the newest waits
    std::size_t audio_dropped_ = 0;
};

}  // namespace quilm::ble
