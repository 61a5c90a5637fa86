/*
 * Passes orders to the local network and Bluetooth, and turns Bluetooth events into engine inputs.
 * The local network thread is started at construction, while Bluetooth is started only when the
 * fallback object says that a search is due. Events from both come back through the inbox. The
 * last Bluetooth problem is remembered, so that the sink hears of changes only.
 */
#include "app/links.h"

#include <utility>

#include "base/log.h"
#include "base/overloaded.h"

namespace quilm::app {
namespace {

namespace input = engine::input;

constexpr log::Target kLog{"quilm_app"};

}  // namespace

Links::Links(Transports transports, ble::RadioFactory radio, Inbox& inbox, const UiSink& sink)
    : radio_(std::move(radio)), inbox_(inbox), sink_(sink), fallback_(transports) {
    // With no network thread made, each later network order finds lan_ empty and is dropped.
    if (transports == Transports::BluetoothOnly) {
        return;
    }
    if (auto lan = lan::LanThread::spawn(post_as<input::Lan>(inbox))) {
        lan_ = std::move(*lan);
    } else {
        kLog.error("lan: {}", lan.error());
        // Bluetooth is all there is now, and has no head start to give.
        if (transports == Transports::Both) {
            fallback_ = BluetoothFallback(Transports::BluetoothOnly);
        }
    }
}

void Links::send(core::LanCommand command) {
    if (lan_) {
        lan_->post(std::move(command));
    }
}

void Links::send(ble::BleCommand command) {
    if (ble_) {
        ble_->send(std::move(command));
    }
}

void Links::control_bluetooth(const engine::BleControl& control, const engine::PairingFacts& facts) {
    std::visit(Overloaded{
                   [&](const engine::BleWatch& wanted) { watch(wanted, facts); },
                   [&](engine::BleDisconnect) { send(ble::Disconnect{}); },
                   [&](engine::BleStop) { stop_watch(); },
               },
               control);
}

void Links::watch(const engine::BleWatch& watch, const engine::PairingFacts& facts) {
    // A refused watch also ends the one before it, so no earlier search runs on.
    if (!fallback_.watch(watch, facts, BluetoothFallback::Clock::now())) {
        stop_watch();
        return;
    }
    bluetooth_fallback();
    // Until a search has begun, an old problem says nothing about this watch. Once one has begun,
    // its problem stays on show.
    if (!fallback_.search_started()) {
        set_bluetooth_status({});
    }
}

void Links::stop_watch() {
    fallback_.stop();
    send(ble::Unwatch{});
    set_bluetooth_status({});
}

void Links::stop_searching() {
    send(core::lan_command::Stop{});
    stop_watch();
}

void Links::bluetooth_fallback() {
    // The runtime calls this after each input it feeds to the engine, so a delay that has run out
    // is noticed at the next tick at the latest.
    if (const auto due = fallback_.take_due(BluetoothFallback::Clock::now())) {
        if (!ble_) {
            start_bluetooth();
        }
        send(ble::Watch{due->key, due->any_phone});
    }
}

void Links::start_bluetooth() {
    // Captures the inbox alone and not this object, so the inbox must outlive the Bluetooth handle
    // that is given the callback.
    const auto post = [&inbox = inbox_](ble::BleEvent event) { inbox.send(std::move(event)); };
    auto started = radio_ ? ble::BleHandle::start(radio_, post) : fail(std::string(ble::kNoAdapter));
    if (started) {
        ble_ = std::move(*started);
    } else {
        // A failed start takes the same way as an event from the radio and is handled when the
        // inbox is read. ble_ stays empty, so the order that follows is dropped and the next due
        // search tries to start again.
        post(ble::Unavailable{started.error()});
    }
}

engine::Input Links::ble_input(ble::BleEvent event) {
    using engine::Input;
    return std::visit(
        Overloaded{
            [this](ble::Connected connected) -> Input {
                set_bluetooth_status({});
                return input::BleConnected{connected.value_size};
            },
            [](ble::Disconnected) -> Input { return input::LinkClosed{}; },
            [](ble::Control& control) -> Input { return input::Message{std::move(control.value)}; },
            [](ble::Audio& audio) -> Input { return input::Voice{std::move(audio.value)}; },
            [this](ble::AdapterOn) -> Input {
                set_bluetooth_status({});
                // The caller feeds whatever is returned to the engine, so news without a meaning
                // there becomes a plain tick.
                return input::Tick{};
            },
            [this](ble::Unavailable& unavailable) -> Input {
                kLog.warn("bluetooth unavailable: {}", unavailable.why);
                if (fallback_.search_started()) {
                    set_bluetooth_status(std::move(unavailable.why));
                }
                return input::Tick{};
            },
        },
        event);
}

void Links::set_bluetooth_status(std::string problem) {
    // The same problem reported twice gives one event. An empty text then gives another, with "ok"
    // true.
    if (problem != bluetooth_problem_) {
        bluetooth_problem_ = std::move(problem);
        sink_({{"ev", "bluetooth"}, {"ok", bluetooth_problem_.empty()}, {"why", bluetooth_problem_}});
    }
}

}  // namespace quilm::app
