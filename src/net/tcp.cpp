/*
 * Wraps Asio sockets in blocking calls that a time limit or a stop token can end. A stream has one
 * system handle behind two socket objects, each with its own event loop, so that a reading and a
 * writing thread never run the same loop. `connect` and `accept` fill the reader and then call
 * `open_writer`, which has to come before the first write. `shutdown` requests a stop that reads
 * and writes add to their deadlines, and that is how waiting threads wake.
 */
#include "net/tcp.h"

#include <algorithm>
#include <array>

#include <asio/ip/tcp.hpp>

#include "net/watched.h"

namespace quilm::net {

using asio::ip::tcp;

struct TcpStream::State {
    State() = default;
    State(const State&) = delete;

    // The writer lets go of the handle before the members are destroyed, so that only `reader`
    // closes it; otherwise it would be closed twice. After a failed connect the writer was never
    // opened, and the error this gives is ignored.
    ~State() {
        std::error_code ignored;
        writer.socket().release(ignored);
    }

    // Needs a reader that is already connected, since the writer takes on its handle. Asio keeps
    // the non-blocking mode for each socket object, so it is set on both: without it a read or
    // write would wait inside Asio instead of giving `would_block` to `retry`.
    void open_writer() {
        reader.socket().non_blocking(true);
        writer.socket().assign(tcp::v4(), reader.socket().native_handle());
        writer.socket().non_blocking(true);
        std::error_code ignored;
        // The connection works without this option too, so failing to set it is no error.
        writer.socket().set_option(tcp::no_delay(true), ignored);
    }

    // Each direction waits in a loop of its own, on the one handle that `reader` owns.
    Watched<tcp::socket> reader;
    Watched<tcp::socket> writer;
    Endpoint peer;
    std::stop_source shut;
};

TcpStream::TcpStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
TcpStream::TcpStream(TcpStream&& other) noexcept = default;
TcpStream& TcpStream::operator=(TcpStream&& other) noexcept = default;
TcpStream::~TcpStream() = default;

IoResult<TcpStream> TcpStream::connect(Endpoint peer, const Wait& wait) {
    return catching([&]() -> IoResult<TcpStream> {
        const Deadline deadline(wait);
        // `await` starts its operation without asking whether the deadline is cancelled, as
        // `retry` does, so a stop that was requested earlier is caught here.
        if (deadline.cancelled()) {
            return deadline.failure();
        }
        auto state = std::make_unique<State>();
        state->peer = peer;
        const auto connected = state->reader.await(
            deadline, [&](auto done) { state->reader.socket().async_connect(to_asio<tcp>(peer), done); });
        if (!connected) {
            return fail(connected.error());
        }
        state->open_writer();
        return TcpStream(std::move(state));
    });
}

Endpoint TcpStream::peer() const {
    return state_->peer;
}

IoResult<std::size_t> TcpStream::read_some(MutableByteView buffer, const Wait& wait) {
    std::size_t count = 0;
    const Deadline deadline(wait, state_->shut.get_token());
    const auto read = state_->reader.retry(tcp::socket::wait_read, deadline, [&](std::error_code& error) {
        count = state_->reader.socket().read_some(asio::buffer(buffer.data(), buffer.size()), error);
        // The peer's orderly close becomes a success with a count of 0.
        if (error == asio::error::eof) {
            error.clear();
        }
    });
    // After a local `shutdown` the failure is dropped and `count`, still 0, tells the caller that
    // the stream has ended.
    if (!read && !state_->shut.stop_requested()) {
        return fail(read.error());
    }
    return count;
}

// The limit starts anew with each piece, so it bounds the silence and not the total: under a limit
// of 5 seconds, bytes that come 4 seconds apart do not time out. On failure the buffer may already
// hold a first part, which is gone from the stream.
IoResult<void> TcpStream::read_exact(MutableByteView buffer, const Wait& wait) {
    while (!buffer.empty()) {
        const auto count = read_some(buffer, wait);
        if (!count) {
            return fail(count.error());
        }
        if (*count == 0) {
            return io_fail(IoErrorKind::UnexpectedEof, "the connection ended early");
        }
        buffer = buffer.subspan(*count);
    }
    return {};
}

IoResult<void> TcpStream::write_all(ByteView bytes, const Wait& wait) {
    return write_all({}, bytes, wait);
}

IoResult<void> TcpStream::write_all(ByteView head, ByteView body, const Wait& wait) {
    while (!head.empty() || !body.empty()) {
        const std::array parts{asio::buffer(head.data(), head.size()),
                               asio::buffer(body.data(), body.size())};
        std::size_t count = 0;
        const Deadline deadline(wait, state_->shut.get_token());
        auto wrote = state_->writer.retry(tcp::socket::wait_write, deadline, [&](std::error_code& error) {
            count = state_->writer.socket().write_some(parts, error);
        });
        if (!wrote) {
            // The deadline would say `Cancelled` here, but a local `shutdown` is reported as
            // `BrokenPipe`, the kind that `socket_fail` gives to `shut_down`.
            return state_->shut.stop_requested() ? socket_fail(asio::error::shut_down) : wrote;
        }
        // With a head of 4 bytes and a body of 10, a count of 6 uses up the head and 2 bytes of
        // the body; a count of 3 leaves 1 byte of the head and the whole body for the next round.
        const std::size_t of_head = std::min(count, head.size());
        head = head.subspan(of_head);
        body = body.subspan(count - of_head);
    }
    return {};
}

void TcpStream::shutdown() {
    // On Windows the system call alone would not wake a thread that waits for the socket.
    state_->shut.request_stop();
    std::error_code ignored;
    // Follows the stop request, so that a read which this call makes fail already finds the stop
    // and reports the end of the stream.
    state_->reader.socket().shutdown(tcp::socket::shutdown_both, ignored);
}

struct TcpListener::State {
    Watched<tcp::acceptor> acceptor;
    std::uint16_t port = 0;
};

TcpListener::TcpListener(std::unique_ptr<State> state) : state_(std::move(state)) {}
TcpListener::TcpListener(TcpListener&& other) noexcept = default;
TcpListener& TcpListener::operator=(TcpListener&& other) noexcept = default;
TcpListener::~TcpListener() = default;

IoResult<TcpListener> TcpListener::bind(Endpoint local) {
    // The Asio calls in here throw on failure, and `catching` turns that into a result.
    return catching([&]() -> IoResult<TcpListener> {
        auto state = std::make_unique<State>();
        tcp::acceptor& acceptor = state->acceptor.socket();
        acceptor.open(tcp::v4());
        // A restart must get its port back at once. Where the exclusive option exists that is so already,
        // and reusing would mean taking the port from a program that still listens on it.
#ifndef SO_EXCLUSIVEADDRUSE
        acceptor.set_option(tcp::acceptor::reuse_address(true));
#endif
        acceptor.bind(to_asio<tcp>(local));
        acceptor.listen();
        acceptor.non_blocking(true);
        // Asked of the socket, because for port 0 the system has chosen one during the bind.
        state->port = acceptor.local_endpoint().port();
        return TcpListener(std::move(state));
    });
}

std::uint16_t TcpListener::port() const {
    return state_->port;
}

IoResult<TcpStream> TcpListener::accept(const Wait& wait) {
    return catching([&]() -> IoResult<TcpStream> {
        // Made before anyone has connected, since the accept puts the new connection straight into
        // the reader, with its own loop. If the wait fails, it is simply discarded.
        auto stream = std::make_unique<TcpStream::State>();
        tcp::endpoint peer;
        const auto accepted =
            state_->acceptor.retry(tcp::acceptor::wait_read, Deadline(wait), [&](std::error_code& error) {
                state_->acceptor.socket().accept(stream->reader.socket(), peer, error);
            });
        if (!accepted) {
            return fail(accepted.error());
        }
        stream->peer = from_asio(peer);
        stream->open_writer();
        return TcpStream(std::move(stream));
    });
}

}  // namespace quilm::net
