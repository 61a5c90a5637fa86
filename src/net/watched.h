#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <system_error>

#include <asio/error.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/socket_base.hpp>

#include "base/io_error.h"
#include "net/socket.h"

// What the TCP and UDP sockets share. No other folder includes this.
namespace quilm::net {

tl::unexpected<IoError> socket_fail(const std::error_code& code);

// Asio's constructors can only throw, as they do when the process is out of handles.
template <class Operation>
auto catching(Operation operation) -> decltype(operation()) {
    try {
        return operation();
    } catch (const std::system_error& error) {
        return socket_fail(error.code());
    }
}

template <class Protocol>
typename Protocol::endpoint to_asio(Endpoint endpoint) {
    return {asio::ip::address_v4(endpoint.address.bits), endpoint.port};
}

template <class AsioEndpoint>
Endpoint from_asio(const AsioEndpoint& endpoint) {
    return {Ipv4{endpoint.address().to_v4().to_uint()}, endpoint.port()};
}

// A `Wait` that has begun.
class Deadline {
public:
    // `cut` is a second way to cancel it, for the socket's own use.
    explicit Deadline(const Wait& wait, std::stop_token cut = {});

    bool cancelled() const { return stop_.stop_requested() || cut_.stop_requested(); }
    tl::unexpected<IoError> failure() const;

    // Runs the loop until it has no more work, the time is up or the wait is cancelled.
    void run(asio::io_context& loop) const;

private:
    std::optional<std::chrono::steady_clock::time_point> end_;
    std::stop_token stop_;
    std::stop_token cut_;
};

// A non-blocking socket with an event loop of its own, in which one thread can wait for it.
template <class Socket>
class Watched {
public:
    Socket& socket() { return socket_; }

    // Tries `attempt(error_code&)`, and again whenever the socket is ready, until it would not block.
    template <class Attempt>
    IoResult<void> retry(asio::socket_base::wait_type readiness, const Deadline& deadline, Attempt attempt) {
        while (!deadline.cancelled()) {
            std::error_code error;
            attempt(error);
            if (error != asio::error::would_block) {
                return error ? socket_fail(error) : IoResult<void>();
            }
            auto ready = await(deadline, [&](auto done) { socket_.async_wait(readiness, done); });
            if (!ready) {
                return ready;
            }
        }
        return deadline.failure();
    }

    // Waits for the asynchronous operation that `start(handler)` begins.
    template <class Start>
    IoResult<void> await(const Deadline& deadline, Start start) {
        std::optional<std::error_code> outcome;
        start([&outcome](const std::error_code& error) { outcome = error; });
        deadline.run(loop_);
        if (outcome) {
            return *outcome ? socket_fail(*outcome) : IoResult<void>();
        }
        // The handler refers to this frame, so it has to run before we leave.
        std::error_code ignored;
        socket_.cancel(ignored);
        loop_.restart();
        loop_.run();
        return deadline.failure();
    }

private:
    asio::io_context loop_;
    Socket socket_{loop_};
};

}  // namespace quilm::net
