/*
 * Gives UDP sockets a `receive` that blocks up to a limit and a `send_to` that does not wait, over
 * one non-blocking Asio socket. `bind` and `join` both make a `State`, whose constructor opens the
 * socket, sets it up and binds it. The event loop and the `incoming` buffer serve receiving alone,
 * which is why sends may run beside it but a second `receive` may not.
 */
#include "net/udp.h"

#include <algorithm>

#include <asio/ip/multicast.hpp>
#include <asio/ip/udp.hpp>

#include "net/watched.h"

namespace quilm::net {

using asio::ip::udp;

struct UdpSocket::State : Watched<udp::socket> {
    State(Endpoint local, bool share_port) {
        socket().open(udp::v4());
        // Has to come before the bind, which is where the system decides whether the port may be
        // shared.
        socket().set_option(udp::socket::reuse_address(share_port));
        socket().bind(to_asio<udp>(local));
        socket().non_blocking(true);
        port = socket().local_endpoint().port();
    }

    std::uint16_t port = 0;
    // Room for any datagram: on Windows one that does not fit would be read as empty.
    ByteArray<64 * kKiB> incoming;
};

UdpSocket::UdpSocket(std::unique_ptr<State> state) : state_(std::move(state)) {}
UdpSocket::UdpSocket(UdpSocket&& other) noexcept = default;
UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept = default;
UdpSocket::~UdpSocket() = default;

IoResult<UdpSocket> UdpSocket::bind(Endpoint local) {
    return catching(
        [&]() -> IoResult<UdpSocket> { return UdpSocket(std::make_unique<State>(local, false)); });
}

IoResult<UdpSocket> UdpSocket::join(Endpoint group) {
    return catching([&]() -> IoResult<UdpSocket> {
        // Only the group's port goes into the bind; its address is used for joining, once the
        // socket is bound.
        auto state = std::make_unique<State>(Endpoint{.port = group.port}, true);
        state->socket().set_option(asio::ip::multicast::join_group(to_asio<udp>(group).address()));
        return UdpSocket(std::move(state));
    });
}

std::uint16_t UdpSocket::port() const {
    return state_->port;
}

IoResult<void> UdpSocket::allow_broadcast() {
    std::error_code error;
    state_->socket().set_option(udp::socket::broadcast(true), error);
    return error ? socket_fail(error) : IoResult<void>();
}

IoResult<void> UdpSocket::send_to(ByteView bytes, Endpoint peer) {
    std::error_code error;
    state_->socket().send_to(asio::buffer(bytes.data(), bytes.size()), to_asio<udp>(peer), 0, error);
    return error ? socket_fail(error) : IoResult<void>();
}

IoResult<Datagram> UdpSocket::receive(MutableByteView buffer, const Wait& wait) {
    std::size_t count = 0;
    udp::endpoint sender;
    const auto received = state_->retry(udp::socket::wait_read, Deadline(wait), [&](std::error_code& error) {
        count = state_->socket().receive_from(asio::buffer(state_->incoming), sender, 0, error);
        // This is how Windows says that an earlier datagram found nobody listening.
        if (error == asio::error::connection_reset || error == asio::error::connection_refused) {
            // Sends `retry` back to waiting under the same deadline, so one absent peer does not
            // end the wait for the others.
            error = asio::error::would_block;
        }
    });
    if (!received) {
        return fail(received.error());
    }
    // Of a datagram of 300 bytes, a buffer of 100 gets the first 100 and the rest is lost. The
    // result points into the caller's buffer, so the next `receive` may overwrite `incoming`.
    count = std::min(count, buffer.size());
    std::copy_n(state_->incoming.begin(), count, buffer.begin());
    return Datagram{buffer.first(count), from_asio(sender)};
}

}  // namespace quilm::net
