/*
 * Runs the engine one input at a time. handle() opens a turn, drops inputs from the transport that
 * lost the race for the link, and passes the rest to the member concerned; commands and phone
 * messages go on through routes_, which the constructor has filled. Ticks run the timers in a
 * fixed order. The on_ methods spread one event, such as a closed link or a change of phone, to
 * the members that have to follow it.
 */
#include "engine/machine.h"

#include <utility>

#include "base/overloaded.h"
#include "engine/views/store_views.h"

namespace quilm::engine {
namespace {

template <class... Kinds, class Variant>
bool is_any(const Variant& value) {
    return (std::holds_alternative<Kinds>(value) || ...);
}

}  // namespace

// turn_ gets a lambda that holds this and reads saved_ when it is called, so it gives the state of
// that moment. A Machine that was moved or copied would leave it pointing at the old one.
Machine::Machine(EngineConfig config, Saved saved, Millis now, core::Random& random)
    : config_(std::move(config)),
      saved_(std::move(saved)),
      turn_(now, random, [this] { return to_bytes(saved_.to_json()); }) {
    phone_.add_routes(routes_);
    gate_.add_routes(routes_);
    connection_.add_routes(routes_);
    text_sender_.add_routes(routes_);
    text_inbox_.add_routes(routes_);
    text_courier_.add_routes(routes_);
    text_state_.add_routes(routes_);
    missed_calls_.add_routes(routes_);
    lists_.add_routes(routes_);
    views::add_store_views(routes_, saved_.stores, phone_);
    wifi_.add_routes(routes_);
    calls_.add_routes(routes_);
    files_.add_routes(routes_);
    adb_qr_.add_routes(routes_);
    log_relay_.add_routes(routes_);

    connection_.start();
}

void Machine::handle(const Input& input, Millis now) {
    // Comes first because loses_race() already writes notes and pushes effects into the turn.
    turn_.begin(now);
    if (!loses_race(input)) {
        dispatch(input);
        // Runs after every input that is let through, ticks included, and asks about the call only
        // once the input has had its effect.
        files_.after_input(call_slot_.call().has_value());
    }
}

// Both transports look for the phone at once. The first to come up has the link, and the other is not heard.
// A connection on trial is no link: Bluetooth is heard while there are only those.
bool Machine::loses_race(const Input& input) {
    if (link_.on_lan()) {
        if (is_any<input::BleConnected>(input)) {
            turn_.note("link: Bluetooth came too late, Wi-Fi has it");
            turn_.push_effect(effect::Ble{BleStop{}});
        }
        // These four belong to Bluetooth; what Wi-Fi brings is wrapped in input::Lan. Without this
        // a late LinkClosed would reach on_ble_closed() while Wi-Fi has the link.
        return is_any<input::BleConnected, input::LinkClosed, input::Message, input::Voice>(input);
    }
    if (const auto* lan = std::get_if<input::Lan>(&input); lan != nullptr && link_.on_ble()) {
        if (const auto* connected = std::get_if<core::lan_event::Connected>(&lan->event)) {
            if (connected->on_trial) {
                turn_.note_unproven("link: Wi-Fi came too late, Bluetooth has it");
            } else {
                turn_.note("link: Wi-Fi came too late, Bluetooth has it");
            }
            turn_.push_effect(effect::Lan{core::lan_command::Stop{}});
        }
        // Only notes still get through from Wi-Fi while Bluetooth has the link.
        return !is_any<core::lan_event::Note>(lan->event);
    }
    return false;
}

void Machine::dispatch(const Input& input) {
    // There is no catch-all here, so a new kind of input does not compile until it has a handler.
    std::visit(Overloaded{
                   [this](const input::BleConnected& ble) { connection_.on_ble_connected(ble.value_size); },
                   [this](const input::LinkClosed&) { connection_.on_ble_closed(); },
                   [this](const input::Message& message) { connection_.receive(message.bytes); },
                   [this](const input::Voice& voice) { calls_.on_voice(voice.datagram); },
                   [this](const input::Lan& lan) { connection_.on_lan_event(lan.event); },
                   [this](const input::Wifi& wifi) { wifi_.on_report(wifi.event); },
                   [this](const input::Tick&) { tick(); },
                   [this](const input::Transfer& transfer) { files_.on_event(transfer.event); },
                   [this](const input::Command& user) { command(user.command); },
                   [this](const input::Mic& mic) { voice_.on_mic(mic.samples); },
               },
               input);
}

void Machine::command(const Json& command) {
    const std::string name = json::text(command, "cmd");
    if (!routes_.run_command(name, command)) {
        turn_.note("button: unknown {}", name);
    }
}

void Machine::on_phone_message(std::string_view kind, const Json& message) {
    calls_.before_phone_message(kind, message);
    routes_.deliver(kind, message);
}

// Every timer of the engine, in an order that matters: each sees what those before it have left.
void Machine::tick() {
    turn_.sum_held_lines();  // lines held back by earlier inputs, before any that this tick writes
    wifi_.end_overlong_check();
    log_relay_.tick(call_slot_.live());
    // After the tick, so the line gives the position that this tick's parts have reached.
    log_relay_.note_progress();
    files_.tick();
    wifi_.show_link_flags();
    text_courier_.flush_when_due();
    connection_.try_typed_code();
    connection_.give_up_overdue_invite();
    connection_.resume_search();
    calls_.end_overdue_wait();
    calls_.end_open_call_check();
    connection_.close_unsecured_link();
    connection_.keep_alive();
    quality_.report_received_bytes();
    calls_.repeat_declined_hangup();
    calls_.follow_call();
    quality_.report_voice();
    text_sender_.time_out_texts();
    text_sender_.send_waiting_texts();
    gate_.drop_stale();
    adb_qr_.close_when_settled();
    connection_.forget_when_due();
    calls_.show_running_time();
}

void Machine::on_ready_sent() {
    // Here and not in on_link_secure(), so a repeated "lg_stop" follows the ready message.
    log_relay_.on_link_secure();
}

void Machine::on_link_secure() {
    calls_.on_link_secure();
    quality_.on_link_secure();
}

void Machine::on_link_closed(Transport transport) {
    wifi_.reset("the link closed");
    calls_.on_link_closed(transport);
    adb_qr_.close();
    // A relay under way keeps its log and waits for the link; drop_phone() is what throws it away.
    log_relay_.on_link_closed();
    lists_.on_link_closed();
}

void Machine::on_other_phone() {
    drop_phone();
}

void Machine::on_forgotten() {
    wifi_.reset("forgotten");
    drop_phone();
}

// What is the same whether the phone is forgotten or another takes its place.
void Machine::drop_phone() {
    phone_.reset();
    calls_.on_phone_gone();
    text_sender_.reset();
    lists_.reset();
    files_.reset();
    log_relay_.reset();
    // "log" is not in this list because log_relay_.reset() marks it itself when a stage has to
    // end.
    for (const char* view : {"contacts", "calls", "threads", "thread", "call", "missed", "missed_clear"}) {
        turn_.changed(view);
    }
}

void Machine::on_serving() {
    lists_.refresh_lists();
    text_sender_.send_waiting_texts();
    text_courier_.on_serving();
    missed_calls_.send_calls_seen();
}

void Machine::on_device() {
    missed_calls_.on_device();
    text_courier_.on_device();
}

}  // namespace quilm::engine
