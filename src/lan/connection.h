#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "base/bytes.h"
#include "base/channel.h"
#include "base/result.h"
#include "net/tcp.h"

namespace quilm::lan {

// How long a connection may go without moving a single byte.
struct ConnectionPatience {
    std::chrono::milliseconds plain_read = std::chrono::seconds(95);
    std::chrono::milliseconds secure_read = std::chrono::seconds(40);
    std::chrono::milliseconds write = std::chrono::seconds(5);
};

// The TCP connection to the phone, carried by one thread for each direction.
class Connection {
public:
    // Both are called on the reading thread, and never after the destructor has returned.
    struct Handlers {
        std::function<void(Bytes body)> on_frame;
        std::function<void(std::string reason)> on_end;
    };

    Connection(net::TcpStream stream, Handlers handlers, ConnectionPatience patience = {});
    ~Connection();

    Result<void> start();

    void send(std::string text) { outbox_.send(std::move(text)); }
    // Ends it at once, leaving what is still to be sent: a stranger may read nothing, ever.
    void cut() { stream_.shutdown(); }
    void set_secure(bool secure) { secure_ = secure; }
    bool secure() const { return secure_; }

private:
    std::string read_until_end(const std::stop_token& stop);
    void write_until_end();

    net::TcpStream stream_;
    const Handlers handlers_;
    const ConnectionPatience patience_;
    std::atomic<bool> secure_ = false;
    Channel<std::string> outbox_;
    std::promise<void> writer_done_;
    std::jthread writer_;
    std::jthread reader_;
};

}  // namespace quilm::lan
