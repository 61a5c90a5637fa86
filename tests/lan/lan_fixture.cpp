/*
 * Plays the phone's side against a running LAN thread, over sockets opened through on_phone. SetUp
 * starts the thread once the two networks are ready, and its events land in one channel, from
 * which next makes short texts for tests to compare. Background threads answer probes and mDNS
 * queries. next also remembers the latest Connected it read, so connection_number means something
 * only after that.
 */
#include "lan/lan_fixture.h"

#include <fmt/core.h>

#include "base/overloaded.h"
#include "core/crypto.h"
#include "core/labels.h"
#include "lan/lookup.h"
#include "phone/presence.h"
#include "support/wait.h"

namespace quilm::lan {

core::AdvertValue LanFixture::advert_of(const core::AdvertKey& key) {
    // The advert is these two bytes in the open, then a four-byte HMAC under the key over the tag
    // and the same two bytes: 2 + 4 = 6.
    const ByteArray<2> chosen{7, 7};
    return *to_array<6>(
        concat({chosen, core::crypto::short_hmac<4>(key, {core::labels::kAdvertTag, chosen})}));
}

void LanFixture::SetUp() {
    TwoNetworks::SetUp();
    if (ready()) {
        start_lan();
    }
}

void LanFixture::start_lan() {
    lan = LanThread::spawn([this](core::LanEvent event) { events.send(std::move(event)); }).value();
}

void LanFixture::phone_listens(std::uint16_t port) {
    listener_ = on_phone([&] { return net::TcpListener::bind({.port = port}); }).value();
}

void LanFixture::phone_answers_probes(const core::AdvertKey& key, const phone::Place& place) {
    answer_on(on_phone([] { return net::UdpSocket::bind({.port = kProbePort}); }).value(),
              [=](ByteView probe) { return phone::presence::answer_probe(probe, key, place); });
}

void LanFixture::phone_answers_mdns(const core::AdvertKey& key, const phone::Place& place, bool shows_code) {
    answer_on(on_phone([] { return net::UdpSocket::join(kMdnsGroup); }).value(), [=](ByteView query) {
        return phone::presence::answer_mdns(query, place, advert_of(key), shows_code);
    });
}

void LanFixture::answer_on(net::UdpSocket socket, std::function<std::optional<Bytes>(ByteView)> answer) {
    // The thread owns its socket, and the lambda is mutable so that it can use it. The receive has
    // no time limit: it is the stop token, set when the jthread is destroyed, that ends the loop.
    responders_.emplace_back([socket = std::move(socket), answer](std::stop_token stop) mutable {
        ByteArray<512> buffer{};
        while (const auto question = socket.receive(buffer, {net::kNoLimit, stop})) {
            // Junk goes out ahead of the real reply, so a test passes only if the asker reads on
            // past a datagram it cannot use.
            socket.send_to(bytes_of("noise"), question->sender);
            if (const auto reply = answer(question->bytes)) {
                socket.send_to(*reply, question->sender);
            }
        }
    });
}

net::TcpStream LanFixture::phone_accepts() {
    // phone_listens must have run first, or listener_ is empty here.
    return listener_->accept({test::kPatience}).value();
}

namespace {

net::TcpStream call_when_listened_to(std::uint16_t port) {
    std::optional<IoResult<net::TcpStream>> stream;
    EXPECT_TRUE(test::eventually([&] {
        return stream
            .emplace(net::TcpStream::connect({test::TwoNetworks::kComputerAddress, port}, {test::kPatience}))
            .has_value();
    }));
    return std::move(*stream).value();
}

}  // namespace

net::TcpStream LanFixture::phone_calls_back(std::uint16_t port) {
    return on_phone([&] { return call_when_listened_to(port); });
}

net::TcpStream LanFixture::stranger_calls() {
    return call_when_listened_to(47823);
}

std::string LanFixture::next() {
    const auto event = events.receive_for(test::kPatience);
    if (!event) {
        return "nothing";
    }
    return std::visit(
        Overloaded{[this](const event::Connected& up) {
                       // Only a Connected replaces the remembered one; after a Closed or a Frame
                       // the number is still that of the connection last announced.
                       connected_ = up;
                       return fmt::format("{} by {} to {}:{}{}", up.on_trial ? "on trial" : "connected",
                                          up.method, up.addr, up.port, up.hotspot ? ", hotspot" : "");
                   },
                   [](const event::Closed& closed) { return "closed: " + closed.reason; },
                   [](const event::Frame& frame) { return "frame: " + std::string(text_of(frame.bytes)); },
                   [](const auto& report) { return report.text; }},
        *event);
}

std::string LanFixture::next_news() {
    const auto deadline = std::chrono::steady_clock::now() + test::kPatience;
    std::string words;
    do {
        words = next();
    } while ((words.starts_with("lan: not found") || words.starts_with("lan: nobody")) &&
             std::chrono::steady_clock::now() < deadline);
    return words;
}

}  // namespace quilm::lan
