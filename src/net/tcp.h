#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/bytes.h"
#include "base/io_error.h"
#include "net/socket.h"

namespace quilm::net {

// A blocking TCP connection that sends without delay. One thread may read while another writes, and any
// thread may call `shutdown`.
class TcpStream {
public:
    static IoResult<TcpStream> connect(Endpoint peer, const Wait& wait);

    TcpStream(TcpStream&& other) noexcept;
    TcpStream& operator=(TcpStream&& other) noexcept;
    ~TcpStream();

    Endpoint peer() const;

    // Gives at least one byte, or 0 at the end of the stream.
    IoResult<std::size_t> read_some(MutableByteView buffer, const Wait& wait);
    // Fails with `UnexpectedEof` when the stream ends before the buffer is full.
    IoResult<void> read_exact(MutableByteView buffer, const Wait& wait);

    IoResult<void> write_all(ByteView bytes, const Wait& wait);
    // Sends both parts as one, without joining them in memory.
    IoResult<void> write_all(ByteView head, ByteView body, const Wait& wait);

    // Ends both directions: reads, also those that are waiting, see the end of the stream, and writes fail.
    void shutdown();

private:
    friend class TcpListener;
    struct State;

    explicit TcpStream(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

// Accepts TCP connections, on one thread at a time.
class TcpListener {
public:
    static IoResult<TcpListener> bind(Endpoint local);

    TcpListener(TcpListener&& other) noexcept;
    TcpListener& operator=(TcpListener&& other) noexcept;
    ~TcpListener();

    std::uint16_t port() const;

    IoResult<TcpStream> accept(const Wait& wait);

private:
    struct State;

    explicit TcpListener(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace quilm::net
