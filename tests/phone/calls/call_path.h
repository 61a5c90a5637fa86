#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "base/bytes.h"
#include "phone/bus.h"
#include "phone/link.h"
#include "phone/place.h"

namespace quilm::phone {

// The way that a call's datagrams take: the Wi-Fi path once the computer has greeted it, else Bluetooth. On
// order it loses, delays and reorders what the phone sends.
class CallPath {
public:
    CallPath(Bus& bus, Link& link, const Place& place);

    // For whoever has the UDP socket: its port, what comes in, and what goes to the last sender.
    void set_port(std::uint16_t port) { port_ = port; }
    void receive_udp(ByteView datagram);
    Signal<ByteView> send_udp;

    void offer(bool probe);
    void send(ByteView payload);
    void close();

private:
    struct Mishaps {
        std::int64_t lose_every = 0;
        std::int64_t swap_every = 0;
        Millis delay = 0;
    };

    void send_due();

    Bus& bus_;
    Link& link_;
    const Place& place_;
    std::uint16_t port_ = 47824;
    std::optional<ByteArray<8>> key_;
    bool greeted_ = false;

    Mishaps mishaps_;
    std::int64_t sent_ = 0;
    std::optional<Bytes> overtaken_;
    std::multimap<Millis, Bytes> on_the_way_;  // by when they arrive
};

}  // namespace quilm::phone
