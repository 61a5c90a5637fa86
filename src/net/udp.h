#pragma once

#include <cstdint>
#include <memory>

#include "base/bytes.h"
#include "base/io_error.h"
#include "net/socket.h"

namespace quilm::net {

struct Datagram {
    ByteView bytes;  // lies in the buffer handed to `receive`
    Endpoint sender;
};

// A UDP socket. One thread may wait in `receive` while any number of others send.
class UdpSocket {
public:
    static IoResult<UdpSocket> bind(Endpoint local = {});
    // Listens to a multicast group, sharing its port with whoever else does.
    static IoResult<UdpSocket> join(Endpoint group);

    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    ~UdpSocket();

    std::uint16_t port() const;

    IoResult<void> allow_broadcast();

    // Never waits: a datagram for which the system has no room is a failure.
    IoResult<void> send_to(ByteView bytes, Endpoint peer);
    // A datagram longer than the buffer is cut short.
    IoResult<Datagram> receive(MutableByteView buffer, const Wait& wait);

private:
    struct State;

    explicit UdpSocket(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace quilm::net
