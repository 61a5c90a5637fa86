/*
 * Waits for termination signals on a thread of its own, which runs an asio loop and calls the
 * handler from there.
 */
#include "os/termination.h"

#include <csignal>

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include "os/thread.h"

namespace quilm::os {

// Members are destroyed in reverse order, so the thread is stopped and joined while the loop and
// signals it uses still exist.
struct TerminationWatch::State {
    asio::io_context loop;
    asio::signal_set signals{loop, SIGINT, SIGTERM};
    std::jthread thread;
};

TerminationWatch::TerminationWatch(std::unique_ptr<State> state) : state_(std::move(state)) {}
TerminationWatch::TerminationWatch(TerminationWatch&& other) noexcept = default;
TerminationWatch::~TerminationWatch() = default;

Result<TerminationWatch> TerminationWatch::start(std::function<void()> on_request) try {
    auto state = std::make_unique<State>();
#ifdef SIGHUP
    state->signals.add(SIGHUP);
#endif
    // Must come before the thread starts, because run returns at once when the loop has no work.
    state->signals.async_wait(
        [&signals = state->signals, on_request = std::move(on_request)](std::error_code error, int) {
            if (!error) {
                // Clearing the set restores the default handling, so the next signal ends the
                // process even while the handler runs.
                signals.clear(error);
                on_request();
            }
        });
    auto thread = start_thread("quilm-signals", [&loop = state->loop](const std::stop_token& stop) {
        const std::stop_callback interrupt(stop, [&loop] { loop.stop(); });
        loop.run();
    });
    if (!thread) {
        return fail(thread.error());
    }
    state->thread = std::move(*thread);
    return TerminationWatch(std::move(state));
} catch (const std::system_error& error) {
    return fail(error.what());
}

}  // namespace quilm::os
