#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/ft/ft_error.h"
#include "base/bytes.h"
#include "base/json_fwd.h"
#include "core/ft.h"
#include "engine/files/transfer_messages.h"
#include "net/tcp.h"

namespace quilm::app {

// One open connection of the file channel: sealed records that hold either JSON or a file's bytes.
class FtConn {
public:
    static constexpr std::uint8_t kJson = 1;
    static constexpr std::uint8_t kData = 2;

    // `wait` bounds, and can cut, every read and write.
    FtConn(net::TcpStream stream, core::FtCipher sending, core::FtCipher receiving, net::Wait wait);

    FtResult<void> write_frame(std::uint8_t type, ByteView payload);

    // Has `fill` put the payload straight into the frame, which spares a file's bytes a copy.
    using Fill = std::function<FtResult<void>(MutableByteView payload)>;
    FtResult<void> write_frame(std::uint8_t type, std::size_t size, const Fill& fill);

    // The payload is good until the next read.
    FtResult<core::FtRecord> read_frame();

    FtResult<void> send_json(const Json& value);

    // An answer that carries "err" is the phone's refusal.
    FtResult<Json> read_reply();

    FtResult<Json> ask(const Json& request);

private:
    net::TcpStream stream_;
    core::FtCipher sending_;
    core::FtCipher receiving_;
    net::Wait wait_;
    Bytes outgoing_;
    Bytes incoming_;
};

namespace ft {

// Connects, and has each side prove to the other that it holds the key. `wait` stays with the connection.
FtResult<FtConn> connect(const engine::FtTarget& target, Ipv4 address,
                         std::chrono::milliseconds connect_limit, const net::Wait& wait);

FtResult<Json> parse_record(ByteView payload);

}  // namespace ft
}  // namespace quilm::app
