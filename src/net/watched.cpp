/*
 * Translates Asio's error codes into `IoError` and lets a time limit and two stop tokens end an
 * event loop. A `Deadline` fixes its end when it is made, so repeated runs under it share one span
 * of time.
 */
#include "net/watched.h"

#include <array>
#include <utility>

namespace quilm::net {
namespace {

using enum IoErrorKind;

constexpr auto kSocketErrors = std::to_array<std::pair<asio::error::basic_errors, IoErrorKind>>({
    {asio::error::access_denied, PermissionDenied},
    {asio::error::address_in_use, AddrInUse},
    {asio::error::broken_pipe, BrokenPipe},
    {asio::error::connection_aborted, ConnectionAborted},
    {asio::error::connection_refused, ConnectionRefused},
    {asio::error::connection_reset, ConnectionReset},
    {asio::error::host_unreachable, HostUnreachable},
    {asio::error::invalid_argument, InvalidInput},
    {asio::error::network_down, NetworkDown},
    {asio::error::network_unreachable, NetworkUnreachable},
    {asio::error::not_connected, NotConnected},
    {asio::error::shut_down, BrokenPipe},
    {asio::error::timed_out, TimedOut},
});

}  // namespace

// A code that is not in the table keeps the kind that `IoError::from` gave it.
tl::unexpected<IoError> socket_fail(const std::error_code& code) {
    IoError error = IoError::from(code);
    for (const auto& [known, kind] : kSocketErrors) {
        if (code == known) {
            error.kind = kind;
        }
    }
    return fail(std::move(error));
}

Deadline::Deadline(const Wait& wait, std::stop_token cut) : stop_(wait.stop), cut_(std::move(cut)) {
    // `kNoLimit` is the largest possible value, and adding it to the present time would overflow,
    // so it leaves `end_` empty.
    if (wait.limit != kNoLimit) {
        end_ = std::chrono::steady_clock::now() + wait.limit;
    }
}

tl::unexpected<IoError> Deadline::failure() const {
    return cancelled() ? io_fail(Cancelled, "cancelled") : io_fail(TimedOut, "timed out");
}

void Deadline::run(asio::io_context& loop) const {
    // A loop that was stopped or ran out of work does nothing until it is restarted. This must
    // precede the callbacks: a token that is already stopped calls `interrupt` while its callback
    // is being constructed, and a later restart would undo that.
    loop.restart();
    const auto interrupt = [&loop] { loop.stop(); };
    const std::stop_callback on_stop(stop_, interrupt);
    const std::stop_callback on_cut(cut_, interrupt);
    if (end_) {
        loop.run_until(*end_);
    } else {
        loop.run();
    }
}

}  // namespace quilm::net
