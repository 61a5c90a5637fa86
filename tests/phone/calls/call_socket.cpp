/*
 * Adds calls to a served phone and ties their path to a UDP socket, which a thread reads until it
 * is told to stop. Both ends share the socket through a pointer, so it lives as long as its last
 * user.
 */
#include "phone/calls/call_socket.h"

#include <memory>

#include "net/udp.h"
#include "phone/calls/calls.h"

namespace quilm::phone {
namespace {

struct CallSocket {
    net::UdpSocket socket;
    net::Endpoint last_sender;
};

}  // namespace

std::jthread serve_calls(PhoneServer& server) {
    std::shared_ptr<CallSocket> udp;
    CallPath* path = nullptr;
    // The callback sets udp and path, which the thread below copies, so it must have run by the
    // time run returns.
    server.run([&](Phone& phone) {
        const Ipv4 local = phone.place().addresses.empty() ? net::kLoopback : Ipv4{};
        udp = std::make_shared<CallSocket>(CallSocket{net::UdpSocket::bind({local}).value()});
        path = &phone.add<Calls>(phone.place()).path();
        path->set_port(udp->socket.port());
        path->send_udp.add(
            [udp](ByteView datagram) { std::ignore = udp->socket.send_to(datagram, udp->last_sender); });
    });
    return std::jthread([&server, udp, path](const std::stop_token& stop) {
        Bytes buffer(2 * kKiB);
        while (!stop.stop_requested()) {
            if (const auto got = udp->socket.receive(buffer, {net::kNoLimit, stop})) {
                // The datagram is copied because the next receive overwrites the buffer.
                server.post([udp, path, datagram = to_bytes(got->bytes), sender = got->sender](Phone&) {
                    udp->last_sender = sender;
                    path->receive_udp(datagram);
                });
            }
        }
    });
}

}  // namespace quilm::phone
