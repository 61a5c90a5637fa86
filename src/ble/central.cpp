/*
 * Keeps an adapter open, scans while there is something to watch for, and holds at most one
 * Connection at a time. Commands, changes of the adapter's state and its end pass through one
 * queue, which stands still while the connection is opening or closing; the connection calls
 * on_settled to set it going again. One timer drives both retries: it looks for an adapter while
 * there is none, and afterwards ticks to renew the scan.
 */
#include "ble/central.h"

#include <algorithm>
#include <utility>

#include "base/overloaded.h"
#include "ble/log.h"
#include "ble/profile.h"

namespace quilm::ble {
namespace {

using namespace std::chrono_literals;

constexpr auto kAdapterRetry = 5s;
constexpr auto kScanRetry = 2s;

std::string_view name_of(AdapterState state) {
    switch (state) {
        case AdapterState::PoweredOn:
            return "PoweredOn";
        case AdapterState::PoweredOff:
            return "PoweredOff";
        case AdapterState::Unknown:
            break;
    }
    return "Unknown";
}

Unavailable adapter_off() {
    return {std::string(kAdapterOff)};
}

}  // namespace

Central::Central(Radio& radio, EventSink emit) : radio_(radio), emit_(std::move(emit)) {
    open_adapter();
}

void Central::open_adapter() {
    auto adapter = radio_.open_adapter({
        .state_changed = [this](AdapterState state) { in_turn([this, state] { on_state(state); }); },
        .advertised = [this](const Advertisement& advertisement) { on_advertised(advertisement); },
        .scan_failed =
            [this](std::string_view error) {
                kLog.warn("scan did not start: {}", error);
                scanning_ = false;
            },
        .ended = [this] { in_turn([this] { on_ended(); }); },
    });
    // Either opening failed, with a reason, or it worked but found no adapter. Both are reported
    // and tried again later.
    if (!adapter || !*adapter) {
        emit_(Unavailable{adapter ? std::string(kNoAdapter) : adapter.error()});
        retry_ = radio_.after(kAdapterRetry, [this] { open_adapter(); });
        return;
    }
    adapter_ = std::move(*adapter);
    // An unknown state counts as on, so scanning is tried until the adapter says that it is off.
    adapter_on_ = adapter_->state() != AdapterState::PoweredOff;
    scanning_ = false;
    emit_(adapter_on_ ? BleEvent(AdapterOn{}) : adapter_off());
    // Starts the scan if a watch is already set, and replaces the timer that looked for an
    // adapter.
    tick();
}

void Central::handle(BleCommand command) {
    if (adapter_) {
        // The adapter may be gone by the time that the command has its turn.
        in_turn([this, command = std::move(command)]() mutable {
            adapter_ ? carry_out(std::move(command)) : without_adapter(std::move(command));
        });
        return;
    }
    without_adapter(std::move(command));
}

// The watch is stored before the adapter is looked for, so that the scan can start with it at
// once. Disconnects and writes have nothing to act on and only prompt the search, without waiting
// for the retry.
void Central::without_adapter(BleCommand command) {
    if (const auto* watch = std::get_if<Watch>(&command)) {
        watch_ = *watch;
    } else if (std::holds_alternative<Unwatch>(command)) {
        watch_.reset();
    }
    open_adapter();
}

void Central::carry_out(BleCommand command) {
    std::visit(Overloaded{
                   [this](Watch& watch) {
                       watch_ = watch;
                       if (!adapter_on_) {
                           emit_(adapter_off());
                       }
                       start_scan();
                   },
                   [this](Unwatch) {
                       // Cleared before closing, since on_settled starts a new scan if a watch is
                       // still there.
                       watch_.reset();
                       stop_scan();
                       if (connection_) {
                           connection_->close();
                       }
                   },
                   [this](Disconnect) { connection_ ? connection_->close() : start_scan(); },
                   [this](WriteControl& write) {
                       if (connection_) {
                           connection_->write_control(std::move(write.value));
                       }
                   },
                   [this](WriteAudio& write) {
                       if (connection_) {
                           connection_->write_audio(std::move(write.value));
                       }
                   },
               },
               command);
}

void Central::on_state(AdapterState state) {
    if (!adapter_) {
        return;  // of the adapter that has gone
    }
    kLog.info("bluetooth adapter: {}", name_of(state));
    if (state == AdapterState::PoweredOn) {
        adapter_on_ = true;
        emit_(AdapterOn{});
        start_scan();
    } else if (state == AdapterState::PoweredOff) {
        adapter_on_ = false;
        // The next tick after the adapter is back may then start a scan again.
        scanning_ = false;
        if (connection_) {
            connection_->close();
        }
        // At the front, so that it comes before commands already waiting. With no connection, the
        // loop in run_waiting that called us runs it next.
        waiting_.emplace_front([this] { emit_(adapter_off()); });  // after the connection's end
    }
}

// As when BlueZ restarts. The adapter is looked for again, and the watch goes on with the one found.
void Central::on_ended() {
    kLog.warn("bluetooth adapter: its events ended");
    adapter_on_ = false;
    if (connection_) {
        connection_->abandon();
    }
    // Not destroyed inside its own callback.
    radio_.post([gone = std::shared_ptr<Adapter>(std::move(adapter_))] {});
    retry_.reset();
    open_adapter();
}

bool Central::wanted(const Advertisement& advertisement) const {
    if (!watch_ || std::ranges::find(advertisement.services, kPhoneService) == advertisement.services.end()) {
        return false;
    }
    const auto value = advertisement.manufacturer_data.find(kAdvertCompany);
    // Without `any_phone`, both a key and matching manufacturer data are needed; a watch with
    // neither accepts nothing.
    return watch_->any_phone || (watch_->key && value != advertisement.manufacturer_data.end() &&
                                 core::pair::check_adv(*watch_->key, value->second));
}

void Central::on_advertised(const Advertisement& advertisement) {
    // Advertisements do not wait in the queue: those that come during a connection are simply
    // dropped. An empty `failed_` equals no address.
    if (connection_ || advertisement.address == failed_ || !wanted(advertisement)) {
        return;
    }
    if (auto peripheral = adapter_->peripheral(advertisement.address)) {
        device_ = advertisement.address;
        stop_scan();
        connection_ =
            std::make_unique<Connection>(radio_, std::move(peripheral), emit_, [this] { on_settled(); });
    }
}

void Central::on_settled() {
    if (connection_->stage() == Connection::Stage::Closed) {
        // Only a set-up that failed bars the device until the next tick. One that had been open
        // may be connected again as soon as it is seen.
        if (!connection_->opened()) {
            failed_ = device_;
        }
        // Destroys the Connection that is calling us, which must therefore touch none of its
        // members afterwards.
        connection_.reset();
        if (adapter_on_) {
            start_scan();
        }
    }
    run_waiting();
}

// A device that fails at once would otherwise be tried again at once, over and over, as the new scan finds
// it.
void Central::tick() {
    failed_.reset();
    // Also picks up a scan that did not start, as `scan_failed` clears the flag.
    if (adapter_on_ && !scanning_) {
        start_scan();
    }
    retry_ = radio_.after(kScanRetry, [this] { tick(); });
}

void Central::start_scan() {
    if (adapter_ && watch_ && !connection_) {
        // Set before the call, so that a failure reported during it is not overwritten.
        scanning_ = true;
        adapter_->start_scan(kPhoneService);
    }
}

void Central::stop_scan() {
    if (std::exchange(scanning_, false) && adapter_) {
        adapter_->stop_scan();
    }
}

void Central::in_turn(Radio::Task task) {
    waiting_.push_back(std::move(task));
    run_waiting();
}

void Central::run_waiting() {
    // Checked again before each task, as a task can itself begin to close the connection. After a
    // Disconnect, a queued write waits for the end, then finds no connection and is dropped.
    while (!waiting_.empty() && (!connection_ || connection_->stage() == Connection::Stage::Open)) {
        const Radio::Task task = std::move(waiting_.front());
        // Taken off before it runs, because the task may add to the queue or enter this loop
        // again.
        waiting_.pop_front();
        task();
    }
}

}  // namespace quilm::ble
