/*
 * Runs the radio and its Central on one thread and hands every command to that thread as a posted
 * task. Starting waits only until the radio exists and the making of the Central is queued.
 */
#include "ble/ble_handle.h"

#include <future>
#include <utility>

#include "ble/central.h"
#include "os/thread.h"

namespace quilm::ble {

Result<BleHandle> BleHandle::start(RadioFactory make_radio, EventSink emit) {
    std::promise<Running> promise;
    auto running = promise.get_future();
    auto thread = os::start_thread("quilm-ble", [make_radio = std::move(make_radio), emit = std::move(emit),
                                                 promise = std::move(promise)](std::stop_token stop) mutable {
        const std::unique_ptr<Radio> radio = make_radio();
        // Looking for the adapter can take long, so the loop does it while our caller goes on.
        std::unique_ptr<Central> central;
        // Posted before the promise is kept, so no command can be queued ahead of it and find
        // `central` empty.
        radio->post([&] { central = std::make_unique<Central>(*radio, emit); });
        // Stopping may be asked from another thread, so quitting is posted too, and run() then
        // returns on its own thread.
        const std::stop_callback on_stop(stop, [&] { radio->post([&] { radio->quit(); }); });
        promise.set_value({radio.get(), &central});
        radio->run();
    });
    if (!thread) {
        return fail("the Bluetooth thread: " + thread.error());
    }
    return BleHandle(std::move(*thread), running.get());
}

void BleHandle::send(BleCommand command) {
    running_.radio->post([&central = *running_.central, command = std::move(command)]() mutable {
        central->handle(std::move(command));
    });
}

}  // namespace quilm::ble
