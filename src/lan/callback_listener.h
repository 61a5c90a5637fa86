#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "net/tcp.h"

namespace quilm::lan {

// Lets the phone look for the computer: hands on every connection that comes from a private address.
class CallbackListener {
public:
    static constexpr std::uint16_t kUsualPort = 47823;

    // `on_caller` is called on the listener's own thread.
    explicit CallbackListener(std::function<void(net::TcpStream)> on_caller);

    // Another port when the usual one is taken; 0 when there is no listening at all.
    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_ = 0;
    std::jthread thread_;
};

}  // namespace quilm::lan
